// The best score beside the current one, and the game-over ribbon of a new best.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/main.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

constexpr int kNoBest = -1;

// A 4x4 Game scene whose finished 4x4 games' best is `best` (none for kNoBest) and whose stored
// game is `record`. The shared table and the 8x8 best hold far more: they must not count.
std::unique_ptr<Headless> gameWith(int best, const std::string& record) {
  auto h = std::make_unique<Headless>(Headless::Options{.seed = 6, .withGameScenes = true});
  h->prefs().setInt("Highscore0", 90000);
  h->prefs().setInt("Highscore1", 45000);
  h->prefs().setInt("BestOfSide_8", 90000);
  if (best != kNoBest) h->prefs().setInt("BestOfSide_4", best);
  h->prefs().setString("ResumeBoard_4", record);
  EXPECT_TRUE(h->loadScene("Game"));
  h->step();
  return h;
}

// The tag's two lines, caption and number, as one.
std::string bestText(Headless& h) {
  auto line = [&h](const char* name) { return h.world().find(name)->getComponent<Text>()->text; };
  return line("BestScoreCaption") + "\n" + line("BestScoreText");
}

TEST(BestScoreDisplay, ShowsTheStoredBestUntilTheScorePassesItThenThatItIsANewBest) {
  auto h = gameWith(300, "1 4 296 2 0 0 0 0 4 0 0 0 0 0 0 0 0 0 2");
  Main& main = *Main::instance(h->engine());
  EXPECT_EQ(bestText(*h), "Best\n300");
  const Key keys[] = {Key::Left, Key::Down, Key::Right, Key::Up};
  for (int i = 0; i < 40 && main.getScore() <= 304; ++i) {
    h->pressKey(keys[i % 4]);
    const int score = main.getScore();
    EXPECT_EQ(bestText(*h), score > 300 ? "New best\n" + std::to_string(score) : std::string("Best\n300"))
        << "at " << score;
  }
  EXPECT_GT(main.getScore(), 300);
}

TEST(BestScoreDisplay, TheGameOverCardSaysNewBestOnlyAboveTheOldBest) {
  const std::string blocked = " 2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2";
  struct Case {
    int score, best;
    bool ribbon;
  };
  // The first finished game of a size has no best to beat: it becomes the best.
  for (const Case& c : {Case{480, 300, true}, Case{300, 300, false}, Case{200, 300, false}, Case{5, 0, true},
                        Case{5, kNoBest, false}}) {
    SCOPED_TRACE(std::to_string(c.score) + " on a best of " + std::to_string(c.best));
    auto h = gameWith(c.best, "1 4 " + std::to_string(c.score) + blocked);
    EXPECT_EQ(h->world().find("NewBestRibbon"), nullptr) << "hidden while the game runs";
    h->advance(2.0f);
    ASSERT_TRUE(Main::instance(h->engine())->gameOver());
    EXPECT_EQ(h->world().find("NewBestRibbon") != nullptr, c.ribbon);
    EXPECT_EQ(h->prefs().getInt("BestOfSide_4", -7), std::max(c.score, c.best));
    EXPECT_EQ(h->prefs().getInt("BestOfSide_8"), 90000);
    EXPECT_EQ(h->world().find("GameOverBoardSize")->getComponent<Text>()->text, "4 x 4 board");
  }
}

TEST(BestScoreDisplay, ANewPlayersFirstGameShowsNoBestUntilItIsFinished) {
  auto h = gameWith(kNoBest, "1 4 0 2 0 0 0 0 4 0 0 0 0 0 0 0 0 0 2");
  Main& main = *Main::instance(h->engine());
  const Key keys[] = {Key::Left, Key::Down, Key::Right, Key::Up};
  for (int i = 0; i < 8; ++i) {
    h->pressKey(keys[i % 4]);
    EXPECT_EQ(bestText(*h), "Best\n-") << "at " << main.getScore();
  }
  EXPECT_GT(main.getScore(), 0);
}

}  // namespace
}  // namespace twofold
