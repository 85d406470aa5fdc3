/*
 * Builds small skin choosers in a headless engine, over a configuration given as JSON text, and
 * checks which buttons come on, what their labels read and what a click stores. Objects are
 * created inside the loadScene callback, and where labels or counts are read a step follows first.
 * Results are then read from the buttons, the preferences and the log. Button names count from 1
 * while the stored skin counts from 0, so button "3" stands for skin 2.
 */
#include <gtest/gtest.h>

#include "persistence/config_folder.h"
#include "persistence/config_loader.h"
#include "platform/ui/widgets.h"
#include "screens/game_controller.h"
#include "skins/skin_chs_btn_handler.h"
#include "skins/skins_dictionary.h"

namespace twofold {
namespace {

using testing::ConfigFolder;

// A chooser over `buttons` inactive skin buttons named 1..n, each with its label.
struct Chooser {
  Ref<GameObject> parent;
  Ref<SkinsDictionary> dictionary;

  // Call this inside a loadScene callback. The buttons are created in the order of their names
  // under one parent, which is what lets label() find button n as child n - 1.
  static Chooser build(Engine& e, int buttons) {
    Chooser c;
    GameObject& root = e.world().createObject("SkinsChooser");
    GameObject& parent = e.world().createObject("ButtonsSkinsParent", &root);
    for (int i = 1; i <= buttons; ++i) {
      GameObject& b = e.world().createObject(std::to_string(i), &parent);
      b.addComponent<Button>();
      b.addComponent<SkinChsBtnHandler>();
      GameObject& label = e.world().createObject("Label", &b);
      label.addComponent<Text>().text = "?";
      label.addComponent<textSkinInList>();
      // All buttons start switched off, so one found on later was enabled by the dictionary or by
      // the test itself.
      b.setActive(false);
    }
    c.parent = &parent;
    c.dictionary = &root.addComponent<SkinsDictionary>();
    c.dictionary->ButtonsSkinsParent = &parent;
    return c;
  }
  // Each flag adds 0 or 1. The button's own flag is read, so the count stays the same when the
  // whole chooser is hidden.
  int enabled() const {
    int n = 0;
    for (Transform* t : parent->transform().children()) n += t->gameObject().activeSelf();
    return n;
  }
  // Takes the button's name as a number from 1, so label(3) reads child 2.
  Text& label(int button) const {
    return *parent->transform().child(button - 1).find("Label")->gameObject().getComponent<Text>();
  }
};

// One row: the configuration text, how many buttons the scene has, how many should end up on, and
// the limit that should be stored in the preferences.
struct SkinCountCase {
  const char* config;
  int buttons;
  int enabled;
  int actualSkinsSize;
};

TEST(SkinsDictionary, EnablesTheConfiguredCountAndStoresTheLimit) {
  // With six skins and a limit of 3, the limit holds only when its flag is 1, as text or as a
  // number. A flag of "2" or true leaves six buttons on, yet the 3 is still stored. A count that
  // is no number or is negative enables nothing.
  const SkinCountCase cases[] = {
      {R"({"skinsInResorces":"6"})", 8, 6, 0},
      {R"({"skinsInResorces":"6","useSkinsCountHandicap":"1","SkinsCountHamdicap":"3"})", 8, 3, 3},
      {R"({"skinsInResorces":"6","useSkinsCountHandicap":1,"SkinsCountHamdicap":3})", 8, 3, 3},
      {R"({"skinsInResorces":"6","useSkinsCountHandicap":"2","SkinsCountHamdicap":"3"})", 8, 6, 3},
      {R"({"skinsInResorces":"6","useSkinsCountHandicap":true,"SkinsCountHamdicap":"3"})", 8, 6, 3},
      {R"({"skinsInResorces":"12"})", 4, 4, 0},  // more skins than buttons: stops at the last one
      {R"({"skinsInResorces":"four"})", 4, 0, 0},
      {R"({"skinsInResorces":"-2"})", 4, 0, 0},
      {"", 6, 5, 5},  // no usable file: the configuration built into the game
  };
  for (const SkinCountCase& c : cases) {
    // Every row gets its own folder and engine, so a limit stored by one row cannot be read by the
    // next.
    ConfigFolder folder(std::string{c.config});
    Chooser chooser;
    folder.headless().loadScene("Chooser", [&](Engine& e) { chooser = Chooser::build(e, c.buttons); });
    folder.headless().step();
    EXPECT_EQ(chooser.enabled(), c.enabled) << c.config;
    // The default of -1 tells a limit that was never stored from a stored 0.
    EXPECT_EQ(folder.engine().prefs().getInt("ActualSkinsSize", -1), c.actualSkinsSize) << c.config;
  }
}

// The configuration enables buttons 1 and 2, and the test adds button 4. Button 1 is switched off
// while the chooser is hidden, and showing the chooser brings it back, which makes three with
// button 4 untouched.
TEST(SkinsDictionary, ShowingTheChooserAgainEnablesAgainAndDisablesNothing) {
  ConfigFolder folder(R"({"skinsInResorces":"2"})");
  Chooser chooser;
  folder.headless().loadScene("Chooser", [&](Engine& e) { chooser = Chooser::build(e, 4); });
  chooser.parent->transform().child(3).gameObject().setActive(true);  // the scene's own choice
  // The dictionary sits on the chooser's root, so this hides the buttons' parent as well without
  // changing any button's own flag.
  chooser.dictionary->gameObject().setActive(false);
  chooser.parent->transform().child(0).gameObject().setActive(false);
  chooser.dictionary->gameObject().setActive(true);
  EXPECT_EQ(chooser.enabled(), 3);
  EXPECT_TRUE(chooser.parent->transform().child(3).gameObject().activeSelf());
}

TEST(SkinChooser, ButtonOneChoosesSkinZeroWithItsNameAndOpensTheGame) {
  ConfigFolder folder(R"({"skinsInResorces":"3","skinName_0":"Sand","skinName_1":"Night","skinName_2":"Sea"})",
                      /*withGameScenes=*/true);
  Chooser chooser;
  folder.headless().loadScene("Chooser", [&](Engine& e) { chooser = Chooser::build(e, 3); });
  folder.headless().step();
  EXPECT_EQ(chooser.label(1).text, "Sand");
  EXPECT_EQ(chooser.label(3).text, "Sea");

  chooser.parent->transform().child(0).gameObject().getComponent<Button>()->click();
  EXPECT_EQ(folder.engine().prefs().getInt("currentSkin", -1), 0);
  EXPECT_EQ(folder.engine().prefs().getString("CurrentSkinName"), "Sand");
  EXPECT_TRUE(folder.log().contains("!!! OpenGameScene"));
  // The click only asks for the scene. No step follows, so the chooser's scene is still the
  // current one for the direct call below.
  EXPECT_TRUE(folder.engine().sceneLoadPending());

  // The same path without a button: number 3 is stored as skin 2.
  GameController::OnSkinBtnPressed(folder.engine(), 3);
  EXPECT_EQ(folder.engine().prefs().getInt("currentSkin", -1), 2);
  EXPECT_EQ(folder.engine().prefs().getString("CurrentSkinName"), "Sea");
}

TEST(SkinChooser, AWiredTwiceButtonHasOneListenerAndANameThatIsNoNumberDoesNothing) {
  ConfigFolder folder(R"({"skinsInResorces":"1","skinName_0":"Sand"})");
  Ref<Button> button;
  folder.headless().loadScene("Chooser", [&](Engine& e) {
    GameObject& b = e.world().createObject("Sand skin");
    button = &b.addComponent<Button>();
    // The handler is added twice on purpose, and the button must still end up with a single
    // listener, or one click would be handled twice.
    b.addComponent<SkinChsBtnHandler>();
    b.addComponent<SkinChsBtnHandler>();
  });
  // The table is loaded first, so it is the button's name, and not a missing table, that keeps the
  // click from storing a skin.
  ConfigLoader::LoadFile(folder.engine());
  EXPECT_EQ(button->onClick.listenerCount(), 1);
  // Loading may have written lines of its own; after this, whatever is in the log comes from the
  // click.
  folder.log().clear();
  button->click();
  EXPECT_FALSE(folder.engine().prefs().hasKey("currentSkin"));
  EXPECT_FALSE(folder.engine().sceneLoadPending());
  EXPECT_TRUE(folder.log().lines().empty());
}

TEST(SkinChooser, WithoutATableTheLabelIsEmptyAndTheButtonStoresNothing) {
  // No configuration text is given here, and the label starts with a text of its own so that
  // clearing it can be seen.
  ConfigFolder folder(std::nullopt);
  Ref<GameObject> button;
  folder.headless().loadScene("Chooser", [&](Engine& e) {
    GameObject& b = e.world().createObject("1");
    b.addComponent<Button>();
    b.addComponent<SkinChsBtnHandler>();
    GameObject& label = e.world().createObject("Label", &b);
    label.addComponent<Text>().text = "from the scene";
    label.addComponent<textSkinInList>();
    button = &b;
  });
  folder.headless().step();
  EXPECT_EQ(button->transform().find("Label")->gameObject().getComponent<Text>()->text, "");
  button->getComponent<Button>()->click();
  EXPECT_FALSE(folder.engine().prefs().hasKey("currentSkin"));
  EXPECT_FALSE(folder.engine().sceneLoadPending());
}

}  // namespace
}  // namespace twofold
