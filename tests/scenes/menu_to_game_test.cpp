/*
 * Follows a player by clicks from the menu into a game, through the overlays and into the options,
 * checking the active scene, the visible texts and the prefs. Choices pass from one scene to the
 * next through the prefs, so the tests read a key after the click that stores it or set it before
 * the scene loads. Most buttons are clicked by name; tap() places a real pointer where a field
 * must take the focus.
 */
#include <gtest/gtest.h>

#include "board/main.h"
#include "board/plate.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// Presses and releases the pointer over a named element, as a tap does.
void tap(Headless& h, const char* name) {
  // The rectangle is in canvas units, so its centre is turned into pixels for the present window
  // size. The named element must exist, as the result of find() is used unchecked.
  CanvasFrame f = CanvasFrame::forScreen(h.input().screenWidth(), h.input().screenHeight());
  glm::vec2 at = f.toScreen(rectOf(*h.world().find(name), f).center());
  // Press and release fall in separate frames, so the element sees the pointer go down before it
  // comes up.
  h.step(1.0f / 60.0f, [&](Input& in) { in.pressMouse(0, at); });
  h.step(1.0f / 60.0f, [&](Input& in) { in.releaseMouse(0, at); });
}

// An object that isn't found counts as not visible, so this also works for overlays that are
// hidden or gone.
bool visible(Headless& h, const char* name) {
  GameObject* go = h.world().find(name);
  return go && go->activeInHierarchy();
}

// The player's way from the first screen into a big game with the third skin, by clicks.
TEST(MenuScene, BigBoardWithSkinTwoByClicksReachesTheGame) {
  Headless h({.withGameScenes = true});
  ASSERT_EQ(h.engine().scenes().indexOf("Menu"), 0);
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  EXPECT_FALSE(visible(h, "SkinsChooserCanvas"));

  ASSERT_TRUE(h.click("BigBtn"));
  EXPECT_EQ(h.prefs().getInt("GameSize"), 2);
  ASSERT_TRUE(h.click("NewGameBtn"));
  ASSERT_TRUE(visible(h, "SkinsChooserCanvas"));
  h.step();  // the labels and the chooser take their first frame
  for (const char* b : {"1", "2", "3", "4", "5"}) EXPECT_TRUE(visible(h, b)) << b;
  EXPECT_EQ(h.world().find("SkinLabel3")->getComponent<Text>()->text, "Seafoam");
  EXPECT_EQ(h.prefs().getInt("ActualSkinsSize"), 5);

  // The button's name counts from 1, the skin from 0: button "3" stores currentSkin 2, loads the
  // pictures under Skin_2 and carries the text of SkinLabel3.
  ASSERT_TRUE(h.click("3"));
  h.step();
  ASSERT_EQ(h.engine().activeScene(), "Game");
  EXPECT_EQ(h.prefs().getInt("currentSkin", -1), 2);
  EXPECT_EQ(h.prefs().getString("CurrentSkinName"), "Seafoam");

  Main* board = Main::instance(h.engine());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->boardSide(), 8);
  // Twelve entries are needed because index 11 is read below; stopping here avoids reading past
  // the end.
  ASSERT_GE(board->arrayCurrentSkin.size(), 12u);
  // Index k holds picture k + 1, from image_1 at 0 to image_11 at 10. The next entry breaks the
  // pattern: index 11 holds image_13, not image_12.
  for (int k = 0; k < 11; ++k) {
    ASSERT_TRUE(board->arrayCurrentSkin[k]) << k;
    EXPECT_EQ(board->arrayCurrentSkin[k]->name, "Skin_2/image_" + std::to_string(k + 1));
  }
  EXPECT_EQ(board->arrayCurrentSkin[11]->name, "Skin_2/image_13");  // 4096
  // Guards the loop below: on a board with no filled plate it would check nothing and still pass.
  bool shown = false;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (Plate* p = board->plateAt(x, y); p && !p->empty) {
        auto* r = p->getComponent<SpriteRenderer>();
        ASSERT_TRUE(r && r->sprite);
        // Searching backwards from position 0 finds the prefix only at the very start, so 0 means
        // that the name begins with it.
        EXPECT_EQ(r->sprite->name.rfind("Skin_2/", 0), 0u) << r->sprite->name;
        shown = true;
      }
  EXPECT_TRUE(shown);
  ASSERT_TRUE(board->SkinNameOnSceneText);
  EXPECT_EQ(board->SkinNameOnSceneText->getComponent<Text>()->text, "Seafoam");

  // The music came along and is still the only one.
  EXPECT_TRUE(h.world().find("MainMusicDontDestroy"));
}

TEST(MenuScene, EveryButtonHasAUniqueNameAndEveryOverlayAWayBack) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  ASSERT_TRUE(h.click("NewGameBtn"));  // the skin buttons wire themselves when first shown
  ASSERT_TRUE(h.click("SkinsBackBtn"));
  std::map<std::string, int> names;
  for (GameObject* root : h.world().roots())
    for (Button* b : root->getComponentsInChildren<Button>(true)) {
      // The clicks in these tests find a button by its name, so two buttons sharing one could send
      // a click to the wrong place.
      ++names[b->gameObject().name()];
      // One listener is the click sound, so a button that does something has at least two.
      EXPECT_GE(b->onClick.listenerCount(), 2) << b->gameObject().name() << " does nothing but click";
    }
  for (auto& [name, count] : names) EXPECT_EQ(count, 1) << name;

  const std::pair<const char*, const char*> overlays[] = {
      {"HowToBtn", "HowToBackBtn"}, {"NewGameBtn", "SkinsBackBtn"}, {"HighscoresBtn", "HighscoreBackBtn"}};
  for (auto& [open, back] : overlays) {
    // Without the overlay open the way back can't be tried, so this stops the test, while a failed
    // way back is noted and the next pair still runs.
    ASSERT_TRUE(h.click(open)) << open;
    EXPECT_TRUE(h.click(back)) << back;
    h.step();
    EXPECT_EQ(h.engine().activeScene(), "Menu");
    EXPECT_FALSE(visible(h, "HowToCanvas") || visible(h, "SkinsChooserCanvas") || visible(h, "HighscoreCanvas"))
        << back;
  }
}

TEST(MenuScene, HighScoresShowTheStoredTable) {
  Headless h({.withGameScenes = true});
  h.prefs().setInt("Highscore0", 512);
  h.prefs().setInt("Highscore1", 128);
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  ASSERT_TRUE(h.click("HighscoresBtn"));
  EXPECT_EQ(h.world().find("HighscoreLine1")->getComponent<Text>()->text, "1. 512 Points");
  EXPECT_EQ(h.world().find("HighscoreLine2")->getComponent<Text>()->text, "2. 128 Points");
  EXPECT_EQ(h.world().find("HighscoreLine10")->getComponent<Text>()->text, "10. 0 Points");
}

TEST(OptionsScene, EntryScreenOpensTheGridBoardAndBackReachesTheMenu) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  ASSERT_TRUE(h.click("OptionsBtn"));
  h.step();
  ASSERT_EQ(h.engine().activeScene(), "OptionsScene");

  EXPECT_EQ(h.world().find("HowToPanel"), nullptr) << "the waiting panel is out of sight and reach";
  ASSERT_TRUE(h.click("OptionsHowToBtn"));
  // The pointer is kept because a search by name doesn't find the panel while it waits hidden, and
  // its position is checked again after it closes.
  GameObject* panel = h.world().find("HowToPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->transform().localPosition().x, 0.0f);
  ASSERT_TRUE(h.click("BackToOptionsBtn"));
  // The panel is parked 1500 units to the left and switched off as well, so it is neither seen nor
  // reached.
  EXPECT_EQ(panel->transform().localPosition().x, -1500.0f);
  EXPECT_FALSE(panel->activeInHierarchy());

  // The field needs the focus before it takes digits, so the tap comes first and the typing in a
  // later frame.
  tap(h, "InputField");
  h.step(1.0f / 60.0f, [](Input& in) { in.typeText("9"); });
  ASSERT_TRUE(h.click("StartGridBtn"));
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "MainScene");
  EXPECT_EQ(h.prefs().getInt("tilecount"), 9);

  ASSERT_TRUE(h.loadScene("OptionsScene"));
  h.step();
  // The scene is loaded again to show that the 9 is read back from the prefs and not left over in
  // the field.
  EXPECT_EQ(h.world().find("LastTileCount")->getComponent<Text>()->text, "9");
  ASSERT_TRUE(h.click("OptionsBackBtn"));
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "Menu");
}

// The tile-count field shows a caret while it takes digits, takes no more than it shows, says
// beside it when an entry falls back, and tells the platform where its keyboard goes.
TEST(OptionsScene, TileCountFieldShowsACaretKeepsToItsLimitAndSaysWhenAnEntryFallsBack) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("OptionsScene"));
  h.step();
  auto* field = h.world().find("InputField")->getComponent<InputField>();
  Text* typed = h.world().find("InputField")->transform().find("Text")->gameObject().getComponent<Text>();
  Text* hint = h.world().find("InputHint")->getComponent<Text>();
  // The normal hint is kept so that its return can be checked once a valid number is typed.
  const std::string usual = hint->text;
  EXPECT_FALSE(h.world().find("Caret")) << "no caret before the field is tapped";
  EXPECT_EQ(h.engine().textEntry().field.get(), field) << "the field on screen is told to the platform";
  EXPECT_FALSE(h.engine().textEntry().focused);

  tap(h, "InputField");
  ASSERT_TRUE(field->focused);
  ASSERT_NE(h.world().find("Caret"), nullptr);
  EXPECT_EQ(h.world().find("Caret")->getComponent<Text>()->text, "|");
  // While the field has the focus the Caret object is drawn in place of this text, which is
  // switched off but still holds the digits without the bar.
  EXPECT_FALSE(typed->isActiveAndEnabled());
  h.step();
  EXPECT_TRUE(h.engine().textEntry().focused);

  // Fifteen digits are typed and the first 11 stay; the last four are dropped.
  h.step(1.0f / 60.0f, [](Input& in) { in.typeText("123456789012345"); });
  EXPECT_EQ(field->text, "12345678901") << "no more digits than the field shows";
  EXPECT_EQ(typed->text, "12345678901") << "the entry screen reads the digits without the caret";
  EXPECT_EQ(h.world().find("Caret")->getComponent<Text>()->text, "12345678901|");
  h.step();
  // 12345678901 fits the field but is beyond 2147483647, the largest 32-bit int. The hint names
  // the 4 used instead, and the entry itself stays as typed.
  EXPECT_EQ(hint->text, "Too large: 4 is used");
  EXPECT_EQ(h.engine().textEntry().text, "12345678901");

  // Eleven presses remove the eleven digits, leaving the field empty for the lone minus sign.
  for (int i = 0; i < 11; ++i) h.pressKey(Key::Backspace);
  h.step(1.0f / 60.0f, [](Input& in) { in.typeText("-"); });
  h.step();
  EXPECT_EQ(hint->text, "Not a number: 4 is used");
  // The minus goes first, so that the entry becomes 12 and not -12.
  h.pressKey(Key::Backspace);
  h.step(1.0f / 60.0f, [](Input& in) { in.typeText("12"); });
  h.step();
  EXPECT_EQ(hint->text, usual);

  h.pressKey(Key::Return);
  h.step();
  EXPECT_FALSE(field->focused);
  EXPECT_FALSE(h.world().find("Caret")) << "the caret goes with the focus";
  EXPECT_TRUE(typed->isActiveAndEnabled());
  EXPECT_EQ(typed->text, "12");
  EXPECT_FALSE(h.engine().textEntry().focused);

  ASSERT_TRUE(h.click("OptionsHowToBtn"));
  h.step();
  EXPECT_FALSE(h.engine().textEntry().field) << "a field under the how-to panel is not offered";
}

}  // namespace
}  // namespace twofold
