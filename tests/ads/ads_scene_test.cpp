/*
 * Walks the player's path from Menu into Game and checks the advertisements there. The first test
 * plays seeded random keys to a natural game over, continues through a watched reward, plays to a
 * second game over and looks for both scores in the high score table. The second compares the
 * banner with the board's lower edge in screen pixels, for each board size on several screen
 * shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ads/ads_controller.h"
#include "board/main.h"
#include "board/plate.h"
#include "platform/ads/advertising.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "screens/game_menu_controller.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// From the real Menu (which holds the ad controller) into the real Game, the reward ready.
std::unique_ptr<Headless> fromMenu(uint32_t seed, int gameSize = 0) {
  auto h = std::make_unique<Headless>(Headless::Options{.seed = seed, .withGameScenes = true});
  // Set before the scenes load, since the board is built from it: 0, 1 and 2 give sides of 4, 6
  // and 8.
  h->prefs().setInt("GameSize", gameSize);
  h->loadScene("Menu");
  h->advance(0.6f);
  h->loadScene("Game");
  h->steps(2);
  return h;
}

// Seeded arrow keys until the game-over panel is up.
void playToGameOver(Headless& h, std::mt19937& pick) {
  // The generator comes in by reference, so a second call carries on its sequence instead of
  // repeating the first game's keys.
  const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  Main& m = *Main::instance(h.engine());
  for (int moves = 0; moves < 20000 && m.gamePlayed; ++moves) h.pressKey(keys[pick() % 4]);
  // The game over follows the last move after a delay, so up to 40 times 0.1 s, 4 s in all, is
  // allowed for it.
  for (int i = 0; i < 40 && !m.gameOver(); ++i) h.advance(0.1f);
  ASSERT_TRUE(m.gameOver()) << "score " << m.getScore();
}

TEST(AdsScene, ARewardedContinuePlaysOnAndBothGameOversReachTheHighScoreTable) {
  auto h = fromMenu(17);
  Advertising& sdk = h->engine().service<Advertising>();
  ASSERT_TRUE(AdsController::instance(h->engine())) << "the Menu holds the ad controller";
  EXPECT_TRUE(sdk.bannerVisible());
  GameMenuController* menu = GameMenuController::instance(h->engine());
  ASSERT_TRUE(menu->rewardButtonPanel->interactable);
  Main& m = *Main::instance(h->engine());

  std::mt19937 pick(17);
  playToGameOver(*h, pick);
  const int first = m.getScore();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(menu->gameOverPanel->activeSelf());

  // Let the interstitial come and skip it, then watch the reward to the end.
  h->advance(1.1f);
  ASSERT_TRUE(sdk.isShowing());
  ASSERT_TRUE(h->click("TestAdClose"));
  h->step();
  EXPECT_TRUE(menu->gameOverPanel->activeSelf());
  ASSERT_TRUE(h->click("RewardButton"));
  ASSERT_EQ(sdk.showingPlacement(), AdsController::instance(h->engine())->RewardId);
  h->advance(sdk.settings().adLength + 0.1f);
  ASSERT_TRUE(h->click("TestAdClose"));
  h->step();
  EXPECT_FALSE(menu->gameOverPanel->activeSelf());
  EXPECT_TRUE(m.gamePlayed);
  EXPECT_EQ(m.getScore(), first);

  playToGameOver(*h, pick);
  const int second = m.getScore();
  // Strictly greater also means the two searches below look for different values, so one entry
  // cannot satisfy both.
  EXPECT_GT(second, first) << "play went on with the same score";
  const auto& table = m.highscores();
  // The table array has 11 entries and the search covers the first 10, so a score found only in
  // the last one counts as missing.
  EXPECT_NE(std::find(table.begin(), table.begin() + 10, first), table.begin() + 10);
  EXPECT_NE(std::find(table.begin(), table.begin() + 10, second), table.begin() + 10);
  EXPECT_EQ(h->log().count("The ad did not finish due to an error."), 0);
}

TEST(AdsScene, TheBannerLeavesTheBoardClearOnEverySizeAndScreen) {
  for (int size : {0, 1, 2}) {
    auto h = fromMenu(5, size);
    ASSERT_TRUE(h->engine().service<Advertising>().bannerVisible());
    GameObject* strip = h->world().find("TestBannerStrip");
    ASSERT_NE(strip, nullptr);
    auto* grid = h->world().find("TileGridBackground")->getComponent<MeshRenderer>();
    Camera* cam = h->world().find("Main Camera")->getComponent<Camera>();
    // The sizes go straight into the frame and camera calculations, so one loaded scene serves all
    // three screens.
    for (auto [w, ht] : {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{1536, 2048}}) {
      CanvasFrame frame = CanvasFrame::forScreen(w, ht);
      UiRect r = rectOf(*strip, frame);
      // The corner at min plus size is the banner's upper one. Screen y grows upward, so the
      // banner is clear of the board when this value is the smaller.
      float bannerTop = frame.toScreen(r.min + r.size).y;
      // The board lies in the X-Z plane; its near edge is at -z on screen.
      float boardBottom = cam->worldToScreen({0.0f, -0.2f, -grid->size.y * 0.5f}, w, ht).y;
      EXPECT_LT(bannerTop, boardBottom) << "size " << size << " on " << w << "x" << ht;
      // The banner is centred to within a pixel, at x = 540 on a screen 1080 wide.
      EXPECT_NEAR(frame.toScreen(r.center()).x, w * 0.5f, 1.0f);
    }
  }
}

}  // namespace
}  // namespace twofold
