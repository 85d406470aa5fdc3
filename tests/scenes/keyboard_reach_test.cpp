/*
 * Plays the scenes with key presses alone in a headless engine and checks which widget holds the
 * keyboard focus after them. The focus is read by object name through focused(), and tabTo()
 * presses Tab on top of it so that a test need not fix the tab order. Each test loads a scene and
 * runs a frame before its first key. Choices that outlive a scene are checked in the prefs or set
 * there beforehand.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/main.h"
#include "platform/access/announcer.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// An empty string stands both for no navigator in the scene and for a navigator without a focus,
// so a comparison with "" accepts either.
std::string focused(Headless& h) {
  auto* nav = h.world().findObjectOfType<KeyboardNavigator>();
  Component* c = nav ? nav->focused() : nullptr;
  return c ? c->gameObject().name() : "";
}

// Tabs until `name` has the focus, as a keyboard player would look for it.
void tabTo(Headless& h, const std::string& name) {
  // Forty presses are the limit, so a widget Tab can't reach ends in a failed assertion instead of
  // an endless loop. The assertion returns from this helper only; the calling test runs on.
  for (int i = 0; i < 40 && focused(h) != name; ++i) h.pressKey(Key::Tab);
  ASSERT_EQ(focused(h), name);
}

TEST(KeyboardReach, FromTheMenuToAnEightByEightGameWithTheKeyboardOnly) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  EXPECT_EQ(focused(h), "") << "no ring for a player who has not touched the keyboard";

  h.pressKey(Key::Tab);
  EXPECT_EQ(focused(h), "SmallBtn");
  h.pressKey(Key::Right);
  h.pressKey(Key::Right);
  ASSERT_EQ(focused(h), "BigBtn");
  h.pressKey(Key::Return);
  EXPECT_EQ(h.prefs().getInt("GameSize"), 2);
  EXPECT_EQ(h.engine().service<Announcer>().said().back().text, "8 x 8, chosen") << "the choice is heard";

  tabTo(h, "NewGameBtn");
  h.pressKey(Key::Space);
  ASSERT_TRUE(h.world().find("SkinsChooserCanvas"));
  h.step();
  EXPECT_EQ(focused(h), "1") << "the chooser covers the menu, its first skin takes the focus";
  // The buttons are named from 1 and the stored index counts from 0: two presses go from "1" to
  // "3", which is saved as currentSkin 2.
  h.pressKey(Key::Down);
  h.pressKey(Key::Down);
  ASSERT_EQ(focused(h), "3");
  h.pressKey(Key::Return);
  h.step();

  ASSERT_EQ(h.engine().activeScene(), "Game");
  EXPECT_EQ(h.prefs().getInt("currentSkin", -1), 2);
  Main* board = Main::instance(h.engine());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->boardSide(), 8);
}

TEST(KeyboardReach, TheChooserGivesTheFocusBackToTheMenuWhenClosed) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  tabTo(h, "NewGameBtn");
  h.pressKey(Key::Return);
  h.step();
  tabTo(h, "SkinsBackBtn");
  h.pressKey(Key::Return);
  h.step();
  EXPECT_FALSE(h.world().find("SkinsChooserCanvas"));
  // The focus returns to the button that opened the chooser, not to SmallBtn, where a first Tab
  // lands.
  EXPECT_EQ(focused(h), "NewGameBtn");
}

TEST(KeyboardReach, InTheGameTabReachesTheMenuAndTheGameOverPanelWhileArrowsMoveTheBoard) {
  Headless h({.seed = 3, .withGameScenes = true});
  h.prefs().setInt("GameSize", 0);
  ASSERT_TRUE(h.loadScene("Game"));
  h.step();
  // This reference serves only until the restart below, after which the board must be fetched
  // again.
  Main& m = *Main::instance(h.engine());

  h.pressKey(Key::Tab);
  ASSERT_EQ(focused(h), "MenuButton");
  h.pressKey(Key::Return);
  h.step();
  ASSERT_TRUE(h.world().find("MenuPanel"));
  EXPECT_EQ(focused(h), "RestartButton");
  tabTo(h, "MenuBackButton");
  h.pressKey(Key::Return);
  h.step();
  EXPECT_FALSE(h.world().find("MenuPanel"));
  EXPECT_EQ(focused(h), "MenuButton");

  // The arrows play while the focus rests on the menu button.
  std::mt19937 pick(7);
  const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  // The focus is checked after the break, because the end of play may hand it to the panel.
  // gamePlayed can turn false before gameOver() turns true, hence the wait of up to 200 x 0.1 = 20
  // seconds that follows.
  for (int moves = 0; moves < 20000 && !m.gameOver(); ++moves) {
    h.pressKey(keys[pick() % 4]);
    if (!m.gamePlayed) break;
    ASSERT_EQ(focused(h), "MenuButton");
  }
  for (int i = 0; i < 200 && !m.gameOver(); ++i) h.advance(0.1f);
  ASSERT_TRUE(m.gameOver());
  EXPECT_GT(m.getScore(), 0);

  ASSERT_TRUE(h.world().find("GameOverPanel"));
  const std::string onPanel = focused(h);
  EXPECT_TRUE(onPanel == "RewardButton" || onPanel == "PanelRestartButton") << onPanel;
  tabTo(h, "PanelRestartButton");
  h.pressKey(Key::Return);
  h.advance(0.5f);
  // The restart loaded a new game scene: the old board controller is gone.
  Main* fresh = Main::instance(h.engine());
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->gameOver());
  EXPECT_FALSE(h.world().find("GameOverPanel"));
}

TEST(KeyboardReach, TheOptionsHowToSlidesInWithTheFocusAndBack) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("OptionsScene"));
  h.step();
  tabTo(h, "OptionsHowToBtn");
  EXPECT_EQ(h.world().findObjectOfType<KeyboardNavigator>()->reachable().size(), 10u)
      << "the field, the grid board, the how-to, the way back, the two sound switches, the three access "
         "switches and the language; the parked panel is off screen";
  h.pressKey(Key::Return);
  h.advance(2.0f);
  EXPECT_EQ(focused(h), "BackToOptionsBtn");
  h.pressKey(Key::Tab);
  EXPECT_EQ(focused(h), "BackToOptionsBtn") << "the panel covers the rest";
  h.pressKey(Key::Return);
  h.advance(2.0f);
  EXPECT_EQ(focused(h), "OptionsHowToBtn");
  tabTo(h, "OptionsBackBtn");
  h.pressKey(Key::Return);
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "Menu");
}

TEST(KeyboardReach, TheGridBoardKeepsItsArrowsAndTabReachesTheWayBack) {
  Headless h({.withGameScenes = true});
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.step();
  h.pressKey(Key::Left);
  EXPECT_EQ(focused(h), "");
  h.pressKey(Key::Tab);
  // The first stop is not fixed by name here; what matters is that Up leaves it unchanged.
  const std::string first = focused(h);
  EXPECT_FALSE(first.empty());
  h.pressKey(Key::Up);
  EXPECT_EQ(focused(h), first);
  tabTo(h, "BackToMenuButton");
  h.pressKey(Key::Return);
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "Menu");
}

}  // namespace
}  // namespace twofold
