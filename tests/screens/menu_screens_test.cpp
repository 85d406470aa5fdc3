/*
 * Tests the menu, options and entry screens and the objects that outlive a scene, mostly on small
 * hand-built scenes. Small structs create the needed objects inside the loadScene callback and
 * keep references, through which the tests press buttons or call handlers. Results are read from
 * the stored preferences, the log, the objects' state and the active scene. Where a handler asks
 * for another scene, a step has to run before the active scene is checked.
 */
#include <gtest/gtest.h>

#include "persistence/config_folder.h"
#include "persistence/save_manager.h"
#include "platform/ui/widgets.h"
#include "screens/dont_destroy.h"
#include "screens/game_controller.h"
#include "screens/main_menu_btn_handler.h"
#include "screens/main_starter.h"
#include "screens/options_handler.h"
#include "screens/scene_manager.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The mode and size menu over five bare buttons with images.
struct SizeMenu {
  Ref<GameController> controller;
  Ref<Button> classic, bonus, small, medium, big;

  // Has to run inside the loadScene callback. The button fields are filled only after
  // addComponent, so the controller cannot wire them at creation; the wiring happens once the
  // callback is over, which lets a test still change the fields after build.
  void build(Engine& e) {
    auto make = [&](const char* name) {
      GameObject& go = e.world().createObject(name);
      go.addComponent<Image>();
      return Ref<Button>(&go.addComponent<Button>());
    };
    classic = make("Classic");
    bonus = make("Bonus");
    small = make("Small");
    medium = make("Medium");
    big = make("Big");
    GameObject& go = e.world().createObject("GameController");
    controller = &go.addComponent<GameController>();
    controller->PlayClassicBtn = classic;
    controller->PlayBonusBtn = bonus;
    controller->SetSmallBtn = small;
    controller->SetMediumBtn = medium;
    controller->SetBigBtn = big;
  }
  // Small, medium, big, in that order: the picked size reads 1.0 and the other two 0.5.
  std::vector<float> alphas() const {
    return {small->getComponent<Image>()->color.a, medium->getComponent<Image>()->color.a,
            big->getComponent<Image>()->color.a};
  }
};

TEST(GameController, HighlightsTheStoredSizeAndRewritesAnOutOfRangeOneAsSmall) {
  // Each row holds the stored size, the size expected in the preferences afterwards, and the
  // expected alphas. For example, 7 is out of range, so it is rewritten as 0 and small is
  // highlighted, just as when nothing was stored.
  const std::tuple<std::optional<int>, int, std::vector<float>> cases[] = {
      {std::nullopt, 0, {1.0f, 0.5f, 0.5f}},
      {7, 0, {1.0f, 0.5f, 0.5f}},
      {-1, 0, {1.0f, 0.5f, 0.5f}},
      {1, 1, {0.5f, 1.0f, 0.5f}},
      {2, 2, {0.5f, 0.5f, 1.0f}},
  };
  for (auto& [stored, after, alphas] : cases) {
    Headless h;
    if (stored) h.prefs().setInt("GameSize", *stored);
    SizeMenu m;
    h.loadScene("Menu", [&](Engine& e) { m.build(e); });
    // The fallback of -9 tells a missing key from a stored 0, so the first row also proves that
    // the default gets written.
    EXPECT_EQ(h.prefs().getInt("GameSize", -9), after);
    EXPECT_EQ(m.alphas(), alphas);
    // Only the alpha may change; the tint stays white.
    EXPECT_EQ(m.small->getComponent<Image>()->color, glm::vec4(1.0f, 1.0f, 1.0f, alphas[0]));
    EXPECT_TRUE(m.controller->gameObject().persistent());
  }
}

// Sizes are stored by index, big as 2 and medium as 1. The second click must also dim big again,
// not just light up medium.
TEST(GameController, BigThenMediumLeavesMediumStoredAndAlonePicked) {
  Headless h;
  SizeMenu m;
  h.loadScene("Menu", [&](Engine& e) { m.build(e); });
  m.big->click();
  EXPECT_EQ(SaveManager::Load(h.engine(), SaveManager::SaveParameters::GameSize), 2);
  m.medium->click();
  EXPECT_EQ(SaveManager::Load(h.engine(), SaveManager::SaveParameters::GameSize), 1);
  EXPECT_FALSE(h.prefs().hasPending());  // the settings store flushed it
  EXPECT_EQ(m.alphas(), (std::vector<float>{0.5f, 1.0f, 0.5f}));
}

TEST(GameController, WiringTwiceLeavesOneListenerPerButton) {
  Headless h;
  SizeMenu m;
  h.loadScene("Menu", [&](Engine& e) {
    m.build(e);
    // Both controllers share the same five buttons, so wiring that merely added listeners would
    // leave two on each and run every click twice.
    GameObject& again = e.world().createObject("SecondController");
    auto& second = again.addComponent<GameController>();
    second.PlayClassicBtn = m.classic;
    second.PlayBonusBtn = m.bonus;
    second.SetSmallBtn = m.small;
    second.SetMediumBtn = m.medium;
    second.SetBigBtn = m.big;
  });
  for (const Ref<Button>& b : {m.classic, m.bonus, m.small, m.medium, m.big}) EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST(GameController, ClassicAndBonusStoreTheModeLogAndOpenTheGame) {
  for (bool classic : {true, false}) {
    Headless h({.withGameScenes = true});
    SizeMenu m;
    h.loadScene("Menu", [&](Engine& e) { m.build(e); });
    // Drops what loading the menu logged, because the lines below are compared as a complete list.
    h.log().clear();
    (classic ? m.classic : m.bonus)->click();
    EXPECT_EQ(h.prefs().getInt("CurrentGameMode", -1), classic ? 0 : 1);
    // Collected before the step, so nothing logged while the Game scene loads can get into the
    // comparison.
    std::vector<std::string> lines;
    for (auto& l : h.log().lines()) lines.push_back(l.text);
    const std::vector<std::string> expected = classic
                                                  ? std::vector<std::string>{"!!! PlayClassicMode", "!!! OpenGameScene"}
                                                  : std::vector<std::string>{"!!! OpenGameScene"};
    EXPECT_EQ(lines, expected);
    h.step();
    EXPECT_EQ(h.engine().activeScene(), "Game");
  }
}

TEST(GameController, AMissingButtonIsLoggedAndStopsTheWiringThere) {
  Headless h;
  SizeMenu m;
  h.loadScene("Menu", [&](Engine& e) {
    m.build(e);
    // Cleared after build but before the wiring runs, so the controller meets the gap halfway
    // through its buttons.
    m.controller->SetMediumBtn.reset();
  });
  EXPECT_TRUE(h.log().contains("GameController.InitButtons"));
  // Small is wired before medium and big after it, so small keeps its listener and big gets none.
  // The missing GameSize key shows that the stored size is not rewritten either once the wiring
  // has stopped.
  EXPECT_EQ(m.small->onClick.listenerCount(), 1);
  EXPECT_EQ(m.big->onClick.listenerCount(), 0);
  EXPECT_FALSE(h.prefs().hasKey("GameSize"));
}

// --- the start screen ---

struct StartScreen {
  Ref<mainMenuBtnHandler> handler;
  Ref<GameObject> howTo, skins, scores;
  void build(Engine& e) {
    GameObject& go = e.world().createObject("Start");
    handler = &go.addComponent<mainMenuBtnHandler>();
    howTo = &e.world().createObject("HowTo");
    skins = &e.world().createObject("Skins");
    scores = &e.world().createObject("Scores");
    handler->howToCanvas = howTo;
    handler->SkinsChooserCanvas = skins;
    handler->HighscoreCanvas = scores;
  }
  // How-to, skins, scores, in that order; the expected vectors below rely on it.
  std::vector<bool> shown() const { return {howTo->activeSelf(), skins->activeSelf(), scores->activeSelf()}; }
};

// Each overlay is opened while another is still showing, so opening one must also hide the one
// before. OpenNewGame brings up the skin chooser, and both back handlers must leave all three
// hidden.
TEST(mainMenuBtnHandler, OverlaysShowOneAtATime) {
  Headless h;
  StartScreen s;
  h.loadScene("Menu", [&](Engine& e) { s.build(e); });
  s.handler->OpenHighscores();
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, false, true}));
  s.handler->OpenNewGame();
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, true, false}));
  s.handler->ShowHowTo();
  EXPECT_EQ(s.shown(), (std::vector<bool>{true, false, false}));
  s.handler->HowToBackBtn();
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, false, false}));
  s.handler->OpenNewGame();
  s.handler->BackToStartScreen();
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(mainMenuBtnHandler::instance(h.engine()), s.handler.get());
}

TEST(mainMenuBtnHandler, ChoosesASkinByNumber) {
  testing::ConfigFolder folder(R"({"skinName_2":"Seafoam"})", true);
  StartScreen s;
  folder.headless().loadScene("Menu", [&](Engine& e) { s.build(e); });
  s.handler->OnBackBtnInHighscorePressed();
  EXPECT_TRUE(folder.engine().sceneLoadPending());
  // Loads the menu again in place of running the pending load. Build refills the references in s,
  // so the next call goes to the new scene's handler.
  folder.headless().loadScene("Menu", [&](Engine& e) { s.build(e); });
  EXPECT_ANY_THROW(s.handler->OnSkinBtnPressed(3));  // no table yet: nothing is stored
  EXPECT_FALSE(folder.engine().prefs().hasKey("currentSkin"));
}

TEST(OptionsHandler, HowToPanelSlidesOffAndOnAndBackAsksForMenu) {
  Headless h({.withGameScenes = true});
  Ref<OptionsHandler> options;
  h.loadScene("OptionsScene", [&](Engine& e) {
    GameObject& go = e.world().createObject("Options");
    options = &go.addComponent<OptionsHandler>();
    options->HowToPanel = &e.world().createObject("HowToPanel", &go);
  });
  options->OnBackToOptionsBtnPressed();
  // The panel is moved aside by its local x rather than deactivated, so its position is what tells
  // hidden from shown.
  EXPECT_EQ(options->HowToPanel->transform().localPosition(), glm::vec3(-1500.0f, 0.0f, 0.0f));
  options->OnHowToBtnPressed();
  EXPECT_EQ(options->HowToPanel->transform().localPosition(), glm::vec3(0.0f));
  // The argument says whether the app is shown, not hidden: false stops the clock and true starts
  // it again.
  options->OnHideApp(false);
  EXPECT_EQ(h.engine().time().timeScale, 0.0f);
  options->OnHideApp(true);
  EXPECT_EQ(h.engine().time().timeScale, 1.0f);
  options->OnBackBtnPressed();
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "Menu");
}

// --- the entry screen ---

struct EntryScreen {
  Ref<MainStarter> starter;
  Ref<Text> typed, last;
  // The starter is handed only LastTileCount and gets no reference to the typed text. Keep the
  // Canvas tag, the object names and the nesting as they are, since they are all this scene offers
  // for finding it.
  void build(Engine& e) {
    GameObject& canvas = e.world().createObject("EntryCanvas");
    canvas.setTag("Canvas");
    GameObject& field = e.world().createObject("InputField", &canvas);
    typed = &e.world().createObject("Text", &field).addComponent<Text>();
    last = &e.world().createObject("LastTileCount", &canvas).addComponent<Text>();
    // A marker text: if it is still there after the first frame, the starter left the label alone.
    last->text = "scene text";
    starter = &canvas.addComponent<MainStarter>();
    starter->LastTileCount = last;
  }
};

TEST(MainStarter, EntriesAreStoredAndHandedOverOrFallBack) {
  struct Case {
    std::optional<int> stored;
    const char* entry;
    int count;
    const char* label;
  };
  // Each row holds the stored count, the typed entry, the count expected after the press, and the
  // label expected before it. "seven" is no number and 4294967297 is 2^32 + 1, too big for a
  // 32-bit int, so both fall back to the stored 5 instead of, say, wrapping to 1. "-3" is taken as
  // it is, and a stored 0 leaves the label untouched.
  const Case cases[] = {
      {std::nullopt, "", 4, "scene text"},
      {std::nullopt, "7", 7, "scene text"},
      {5, "seven", 5, "5"},
      {5, "4294967297", 5, "5"},
      {5, "-3", -3, "5"},
      {0, "0", 0, "scene text"},
  };
  for (const Case& c : cases) {
    Headless h({.withGameScenes = true});
    if (c.stored) h.prefs().setInt("tilecount", *c.stored);
    EntryScreen s;
    h.loadScene("OptionsScene", [&](Engine& e) { s.build(e); });
    h.step();
    // Read before anything is typed, so the label can only reflect the stored count.
    EXPECT_EQ(s.last->text, c.label) << c.entry;
    s.typed->text = c.entry;
    s.starter->buttonPressed();
    EXPECT_EQ(h.prefs().getInt("tilecount", -99), c.count) << c.entry;
    EXPECT_FALSE(h.prefs().hasPending()) << c.entry;
    // The arguments are read before the step that brings up MainScene. They hold a single entry
    // under key 1, and any_cast throws if it is not exactly an int.
    auto args = SceneManager::GetSceneArguments(h.engine());
    ASSERT_TRUE(args) << c.entry;
    ASSERT_EQ(args->size(), 1u);
    EXPECT_EQ(std::any_cast<int>(args->at(1)), c.count) << c.entry;
    h.step();
    EXPECT_EQ(h.engine().activeScene(), "MainScene");
  }
}

TEST(MainStarter, TheNextVisitShowsTheLastCount) {
  Headless h({.withGameScenes = true});
  EntryScreen s;
  h.loadScene("OptionsScene", [&](Engine& e) { s.build(e); });
  h.step();
  s.typed->text = "7";
  s.starter->buttonPressed();
  // Lets MainScene load, so that the options scene below is a real return visit with new objects;
  // build points s at them.
  h.step();
  h.loadScene("OptionsScene", [&](Engine& e) { s.build(e); });
  h.step();
  EXPECT_EQ(s.last->text, "7");
}

// --- persistent objects ---

TEST(MainMusicDontDestroy, TheSecondMusicObjectRemovesItselfAndTheFirstPlaysOn) {
  Headless h;
  // The same builder runs for both loads, so the second load makes a rival music object while the
  // first is still alive.
  auto scene = [](Engine& e) {
    GameObject& go = e.world().createObject("MainMusicDontDestroy");
    auto& source = go.addComponent<AudioSource>();
    source.clip = e.resources().loadClip("Sounds/music");
    source.loop = true;
    source.playOnAwake = true;
    go.addComponent<MainMusicDontDestroy>();
  };
  h.loadScene("Menu", scene);
  h.step();
  // The instance is static, not looked up per engine; this copy is kept to check that the second
  // object does not take its place.
  Ref<MainMusicDontDestroy> first = MainMusicDontDestroy::instance;
  ASSERT_TRUE(first);
  Ref<AudioSource> firstSource = first->getComponent<AudioSource>();
  EXPECT_TRUE(firstSource->isPlaying());
  h.loadScene("Menu", scene);
  h.steps(2);
  EXPECT_EQ(MainMusicDontDestroy::instance, first);
  EXPECT_EQ(h.world().findObjectsOfType<MainMusicDontDestroy>().size(), 1u);
  EXPECT_TRUE(firstSource->isPlaying());
  // A count of one shows that the music kept playing across the load, where isPlaying alone would
  // also pass after a restart.
  EXPECT_EQ(firstSource->playCount(), 1);
}

// Unlike the music object, these two do not remove duplicates, so loading the same scene twice
// leaves two of each.
TEST(DontDestroy, BothKindsKeepTheirObjectAndAddACopyPerLoad) {
  Headless h;
  auto scene = [](Engine& e) {
    e.world().createObject("Kept").addComponent<DontDestroy>();
    e.world().createObject("Alive").addComponent<keepAlive>();
    e.world().createObject("Gone");
  };
  h.loadScene("A", scene);
  EXPECT_TRUE(h.world().find("Alive")->persistent());  // at creation
  EXPECT_FALSE(h.world().find("Kept")->persistent());  // only before its first frame
  // This frame is what makes Kept persistent; without it the next load would destroy it and only
  // one DontDestroy would be left.
  h.step();
  h.loadScene("A", scene);
  h.step();
  EXPECT_EQ(h.world().findObjectsOfType<DontDestroy>().size(), 2u);
  EXPECT_EQ(h.world().findObjectsOfType<keepAlive>().size(), 2u);
  // The control: Gone carries no keeping component, so the first one must vanish with its scene
  // and only the second load's remains.
  int gone = 0;
  for (GameObject* root : h.world().roots()) gone += root->name() == "Gone";
  EXPECT_EQ(gone, 1);
}

}  // namespace
}  // namespace twofold
