/*
 * Drives the in-game menu headlessly: most tests load the Game scene with a fixed seed, then click
 * buttons by object name or call the controller directly. The results are read back from the
 * world, the board, the log and the engine's time scale. One test swaps in a bare scene to show
 * that the controller also copes without a board.
 */
#include <gtest/gtest.h>

#include "board/main.h"
#include "board/plate.h"
#include "platform/ui/widgets.h"
#include "screens/game_menu_controller.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

std::unique_ptr<Headless> gameScene() {
  auto h = std::make_unique<Headless>(Headless::Options{.seed = 3, .withGameScenes = true});
  h->loadScene("Game");
  h->step();
  return h;
}

// The count has to be exactly one: with none the button would be dead, and with two a single click
// would run its handler twice.
TEST(GameMenuController, WiresOneHandlerPerButtonAndNoRewardWithoutAds) {
  auto h = gameScene();
  GameMenuController* menu = GameMenuController::instance(h->engine());
  ASSERT_NE(menu, nullptr);
  for (const Ref<Button>& b : {menu->restartButtonMain, menu->mainMenuButtonMain, menu->restartButtonPanel,
                               menu->rewardButtonPanel, menu->mainMenuButtonPanel}) {
    ASSERT_TRUE(b);
    EXPECT_EQ(b->onClick.runtimeListenerCount(), 1);
  }
  EXPECT_FALSE(menu->rewardButtonPanel->interactable) << "no ad controller: no reward to offer";
  menu->ReturnGameForReward();  // nothing to ask; must not fail
  EXPECT_FALSE(h->log().contains("failed"));
}

TEST(GameMenuController, MenuPanelOpensClosesAndLeaves) {
  auto h = gameScene();
  EXPECT_EQ(h->world().find("MenuPanel"), nullptr);
  ASSERT_TRUE(h->click("MenuButton"));
  ASSERT_NE(h->world().find("MenuPanel"), nullptr);
  EXPECT_FLOAT_EQ(h->engine().time().timeScale, 1.0f) << "the menu does not pause";
  ASSERT_TRUE(h->click("MenuBackButton"));
  EXPECT_EQ(h->world().find("MenuPanel"), nullptr);

  // The back button has just closed the panel, so it is opened again to reach the restart button
  // inside it.
  ASSERT_TRUE(h->click("MenuButton"));
  Main* before = Main::instance(h->engine());
  ASSERT_TRUE(h->click("RestartButton"));
  EXPECT_EQ(h->engine().activeScene(), "Game");
  Main* after = Main::instance(h->engine());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->getScore(), 0);
  EXPECT_EQ(h->world().find("MenuPanel"), nullptr) << "a fresh scene";
  (void)before;

  ASSERT_TRUE(h->click("MenuButton"));
  ASSERT_TRUE(h->click("MainMenuButton"));
  EXPECT_EQ(h->engine().activeScene(), "Menu");
}

TEST(GameMenuController, ContinueDuringPlayAndTheHiddenNotice) {
  auto h = gameScene();
  Main& m = *Main::instance(h->engine());
  // A chequer of 2 and 4: where x + y is even the cell gets 2 << 0 = 2, where it is odd 2 << 1 =
  // 4. No two neighbours match, so nothing can merge on the full board.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) m.plateAt(x, y)->setNumber(2 << ((x + y) % 2));
  GameMenuController::instance(h->engine())->ContinueGameRewarded();
  int left = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) left += m.plateAt(x, y)->empty ? 0 : 1;
  // Out of 16 filled cells, 12 to 15 may remain, so a continue has to free at least one cell and
  // at most four.
  EXPECT_GE(left, 12);
  EXPECT_LT(left, 16);
  EXPECT_TRUE(m.gamePlayed);

  // Each change is followed by a step before the scale is read; hiding must stop the clock, and
  // showing must bring it back to 1.
  h->engine().setAppShown(false);
  h->step();
  EXPECT_FLOAT_EQ(h->engine().time().timeScale, 0.0f);
  h->engine().setAppShown(true);
  h->step();
  EXPECT_FLOAT_EQ(h->engine().time().timeScale, 1.0f);
}

// This scene has a controller but no Main, so the call finds no board; the test passes if nothing
// containing "failed" gets logged.
TEST(GameMenuController, ContinueWithoutABoardIsIgnored) {
  Headless h;
  h.loadScene("Bare", [](Engine& e) { e.world().createObject("Menu").addComponent<GameMenuController>(); });
  GameMenuController::instance(h.engine())->ContinueGameRewarded();
  EXPECT_FALSE(h.log().contains("failed"));
}

}  // namespace
}  // namespace twofold
