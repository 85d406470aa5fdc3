/*
 * Brings the real Game scene to a game over and checks what an advertisement then does to the
 * board. One watched to the end removes some numbers, hides the game-over panel and keeps the
 * score; one skipped or failed leaves the board and the panel as they were. Each test builds an
 * AdGame and drives it with simulated time, clicks and keys. Ad state is read from the service of
 * that game's own engine, which lets two games run side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "board/board_fixture.h"
#include "board/main.h"
#include "board/plate.h"
#include "platform/ads/advertising.h"
#include "platform/ui/widgets.h"
#include "scenes/ads_content.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;
const char* const kAdFailedWarning = "The ad did not finish due to an error.";

// The real Game scene, reached from a scene that holds the ad controller, with the reward
// ready when the game starts.
struct AdGame {
  Headless h{[] {
    Headless::Options o;
    o.withGameScenes = true;
    o.seed = 3;
    return o;
  }()};
  // The controller has to be in place before Game loads, and the 0.6 s in between lets the reward
  // become ready.
  AdGame() {
    h.loadScene("AdsHost", [](Engine& e) { addAdsController(e); });
    h.advance(0.6f);
    h.loadScene("Game");
    h.steps(3);
  }
  Advertising& sdk() { return h.engine().service<Advertising>(); }
  Main& main() { return *Main::instance(h.engine()); }
  std::string finalText() { return main().ScoreTextInGameEnd->getComponent<Text>()->text; }
  bool panelShown() { return h.world().find("GameOverPanel") != nullptr; }
  Button& rewardButton() { return *GameMenuController::instance(h.engine())->rewardButtonPanel; }
  // Lists the cells column by column, empty ones included, so the size is the number of cells and
  // two lists can be compared for any change.
  std::vector<int> numbers() {
    std::vector<int> out;
    for (int x = 0; x < main().boardSide(); ++x)
      for (int y = 0; y < main().boardSide(); ++y) out.push_back(main().plateAt(x, y)->number);
    return out;
  }
  // Calls the end of the game directly instead of waiting for the delayed check. The board is
  // filled first, so a later count below the number of cells means that a continue removed
  // something.
  void gameOver(int score) {
    board_test::setBoard(main(), board_test::blockedRows(main().boardSide()));
    MainTestAccess::score(main()) = score;
    main().GameOverProcess();
    h.step();
  }
  // Arrow keys until one changes the board; false when none did.
  bool keysMoveTheBoard() {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) {
      auto before = numbers();
      h.pressKey(k);
      // Longer than the tenth of a second a slide takes, so one push is over before the next key.
      h.advance(0.3f);
      if (numbers() != before) return true;
    }
    return false;
  }
  // Closing 0.1 s after the ad's full length makes it count as watched; the same click earlier is
  // a skip. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void watch() {
    h.advance(sdk().settings().adLength + 0.1f);
    ASSERT_TRUE(h.click("TestAdClose"));
    h.step();
  }
};

TEST(AdsGame, ARewardWatchedToTheEndContinuesTheGameOnce) {
  AdGame g;
  ASSERT_TRUE(g.rewardButton().interactable);
  g.gameOver(321);
  ASSERT_TRUE(g.panelShown());
  std::string score = board_test::text(g.h, "ScoreText");
  std::string final = g.finalText();
  EXPECT_EQ(final, "Your score: 321");

  // The interstitial comes a second later; skipping it gives nothing.
  g.h.advance(1.1f);
  ASSERT_EQ(g.sdk().showingPlacement(), AdsController::instance(g.h.engine())->InterstitialId);
  ASSERT_TRUE(g.h.click("TestAdClose"));
  g.h.steps(2);
  EXPECT_TRUE(g.panelShown());
  int full = static_cast<int>(g.numbers().size());
  EXPECT_EQ(board_test::countNumbers(g.main()), full);

  ASSERT_TRUE(g.h.click("RewardButton"));
  ASSERT_EQ(g.sdk().showingPlacement(), AdsController::instance(g.h.engine())->RewardId);
  g.watch();
  int left = board_test::countNumbers(g.main());
  // The continue takes one to four numbers, so 12 to 15 of the 16 remain.
  EXPECT_GE(left, full - 4);
  EXPECT_LE(left, full - 1);
  EXPECT_FALSE(g.panelShown());
  EXPECT_EQ(g.main().getScore(), 321);
  EXPECT_EQ(board_test::text(g.h, "ScoreText"), score);
  EXPECT_EQ(g.finalText(), final);
  EXPECT_EQ(g.h.log().count(kAdFailedWarning), 0);
  g.h.advance(2.0f);
  EXPECT_EQ(board_test::countNumbers(g.main()), left) << "nothing more is removed later";
  EXPECT_TRUE(g.keysMoveTheBoard());
}

TEST(AdsGame, AnInterstitialWatchedToTheEndAlsoContinues) {
  AdGame g;
  g.gameOver(50);
  g.h.advance(1.1f);
  ASSERT_EQ(g.sdk().showingPlacement(), AdsController::instance(g.h.engine())->InterstitialId);
  g.watch();
  EXPECT_FALSE(g.panelShown());
  EXPECT_LT(board_test::countNumbers(g.main()), 16);
  EXPECT_EQ(g.main().getScore(), 50);
}

// The game over of one game asks its own controller: the interstitial shows in that game's SDK,
// and the reward continues that game alone.
TEST(AdsGame, TwoGamesSideBySideEachShowTheirOwnAdvertisements) {
  AdGame first, second;
  second.gameOver(70);
  second.h.advance(1.1f);
  // The first game gets the same 1.1 s, so an interstitial asked of the wrong controller would
  // have had time to show there.
  first.h.advance(1.1f);
  EXPECT_FALSE(first.sdk().isShowing());
  ASSERT_EQ(second.sdk().showingPlacement(), AdsController::instance(second.h.engine())->InterstitialId);
  second.watch();
  EXPECT_FALSE(second.panelShown());
  EXPECT_LT(board_test::countNumbers(second.main()), 16);
  EXPECT_TRUE(first.main().gamePlayed);
  EXPECT_FALSE(first.panelShown());
}

TEST(AdsGame, AFailedRewardKeepsThePanelAndLogsOneWarning) {
  AdGame g;
  g.gameOver(50);
  // Only one step has passed since the game over, well short of the interstitial's second, so the
  // one warning comes from the reward.
  g.sdk().settings().failShows = true;
  ASSERT_TRUE(g.h.click("RewardButton"));
  g.h.step();
  EXPECT_EQ(g.h.log().count(kAdFailedWarning), 1);
  EXPECT_TRUE(g.panelShown());
  EXPECT_EQ(board_test::countNumbers(g.main()), 16);
}

TEST(AdsGame, NoKeyOrSwipeReachesTheBoardWhileAnAdvertisementIsUp) {
  AdGame g;
  // With numbers in two opposite corners every direction would move something: left and up move
  // the 4, right and down move the 2. An unchanged board therefore means the input was held back.
  board_test::setBoard(g.main(), {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}});
  auto before = g.numbers();
  AdsController::instance(g.h.engine())->ShowInterstitial();
  g.h.step();
  ASSERT_TRUE(g.sdk().isShowing());
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) g.h.pressKey(k);
  g.h.swipe({200, 900}, {900, 900});
  g.h.swipe({540, 1400}, {540, 400});
  EXPECT_EQ(g.numbers(), before);
  ASSERT_TRUE(g.h.click("TestAdClose"));  // early: skipped, nothing removed
  g.h.step();
  EXPECT_EQ(g.numbers(), before);
  EXPECT_TRUE(g.keysMoveTheBoard());
}

}  // namespace
}  // namespace twofold
