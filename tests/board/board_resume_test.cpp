// The game in progress, kept after every move and brought back when the Game scene loads again.
#include "board/board_resume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_dump.h"
#include "board/main.h"
#include "board/saved_game.h"
#include "platform/ui/widgets.h"
#include "screens/game_menu_controller.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;
using Cells = std::vector<std::vector<int>>;

TEST(SavedGame, ATextRecordRoundTripsAndEveryBrokenOneIsRefused) {
  // As text this is the layout number 1, the side, the score and then the side times side numbers,
  // 16 here. The reader is told the expected side and the largest number allowed.
  SavedGame game{4, 27, {2, 0, 0, 4, 0, 8, 0, 0, 0, 0, 16, 0, 0, 0, 0, 2048}};
  std::string why;
  auto back = SavedGame::fromText(game.toText(), 4, 131072, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->score, 27);
  EXPECT_EQ(back->numbers, game.numbers);

  struct Case {
    const char* text;
    const char* what;
  };
  // Variations on a valid 4x4 record, "1 4 27 2" followed by fifteen zeros. 262144 is a power of
  // two but twice the allowed 131072, so it tests the upper bound alone.
  const Case broken[] = {
      {"", "empty"},
      {"2 4 27 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "another layout"},
      {"1 6 27 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "another side"},
      {"1 4 -3 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "negative score"},
      {"1 4 27 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "a cell short"},
      {"1 4 27 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "a cell over"},
      {"1 4 27 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "not a power of two"},
      {"1 4 27 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "one"},
      {"1 4 27 262144 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "beyond the largest tile"},
      {"1 4 27 -2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "negative number"},
      {"1 4 27 2 x 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "not a number"},
      {"1 4 27 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "no number at all"},
      {"1 4 99999999999 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "score beyond an int"},
  };
  for (const Case& c : broken) {
    // Cleared for each record; otherwise the reason left by the one before would hide a refusal
    // that gives none.
    why.clear();
    EXPECT_FALSE(SavedGame::fromText(c.text, 4, 131072, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// Gives each test a data folder of its own, which outlives the Headless objects started on it.
// That is how a stored game passes from one launch to the next.
class BoardResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests running at the same time out of each other's
    // folders. Whatever an earlier run left under the same name is removed before use.
    dir_ = fs::temp_directory_path() /
           ("twofold-resume-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A fresh process on the same data folder: what a relaunch after a quit or a kill sees.
  std::unique_ptr<Headless> launch(int gameSize, uint32_t seed) {
    auto h = std::make_unique<Headless>(Headless::Options{.dataDir = dir_, .seed = seed, .withGameScenes = true});
    // Has to come before Game loads, because the size decides both the board that is built and the
    // record that is looked up.
    h->prefs().setInt("GameSize", gameSize);
    EXPECT_TRUE(h->loadScene("Game"));
    h->step();
    return h;
  }
  static Main& board(Headless& h) { return *Main::instance(h.engine()); }
  static Cells cells(Headless& h) { return dumpMainBoard(h.engine())["board"]["cells"].get<Cells>(); }
  // Moves until `moves` of them changed the board.
  static void play(Headless& h, int moves) {
    // Cycles through the directions and counts only presses that changed a cell. It gives up after
    // 200 presses without an error, so a caller that depends on the moves should check the result.
    const Key keys[] = {Key::Left, Key::Down, Key::Right, Key::Up};
    for (int i = 0, done = 0; done < moves && i < 200; ++i) {
      Cells before = cells(h);
      h.pressKey(keys[i % 4]);
      done += cells(h) != before;
    }
  }
  static bool logged(Headless& h, const std::string& start) {
    for (const auto& line : h.log().lines())
      if (line.text.rfind(start, 0) == 0) return true;
    return false;
  }

  fs::path dir_;
};

TEST_F(BoardResumeTest, EachBoardSizeComesBackWhereItStoodAfterARelaunch) {
  Cells shown[3];
  int scores[3];
  for (int size = 0; size < 3; ++size) {
    auto h = launch(size, 10 + size);
    // Five, six and seven moves, each from a different seed, so the three stored games differ in
    // more than their size.
    play(*h, 5 + size);
    shown[size] = cells(*h);
    scores[size] = board(*h).getScore();
    ASSERT_GT(scores[size], 0);
  }
  // Every size kept its own game; the order of coming back does not matter.
  for (int size : {2, 0, 1}) {
    SCOPED_TRACE("GameSize " + std::to_string(size));
    // A seed none of the stored games used, so equal cells have to come from the record and not
    // from repeated random numbers.
    auto h = launch(size, 99);
    EXPECT_TRUE(logged(*h, "Generate " + std::to_string(4 + 2 * size))) << "the board is still built as before";
    EXPECT_EQ(cells(*h), shown[size]);
    EXPECT_EQ(board(*h).getScore(), scores[size]);
    EXPECT_EQ(h->world().find("ScoreText")->getComponent<Text>()->text, std::to_string(scores[size]) + " Points");
    EXPECT_TRUE(board(*h).gamePlayed);
    EXPECT_TRUE(h->world().find("GameManager")->getComponent<BoardResume>()->resumed());
  }
}

TEST_F(BoardResumeTest, TheMenuKeepsTheGameAndRestartStartsANewOne) {
  auto h = launch(0, 3);
  play(*h, 6);
  const Cells played = cells(*h);
  const int score = board(*h).getScore();

  GameMenuController::instance(h->engine())->OpenMenu();
  h->step();
  ASSERT_EQ(h->engine().activeScene(), "Menu");
  h->engine().loadScene("Game");
  h->step();
  EXPECT_EQ(cells(*h), played);
  EXPECT_EQ(board(*h).getScore(), score);

  // A move in the same frame as the restart must not bring the old game back.
  GameMenuController::instance(h->engine())->OpenGameScene();
  // Until the next step the old board still takes moves, and a move normally stores the game. The
  // missing key at the end shows that this one stored nothing after the restart.
  board(*h).StackRight();
  h->step();
  EXPECT_EQ(board(*h).getScore(), 0);
  int numbers = 0;
  for (const auto& column : cells(*h))
    for (int v : column) numbers += v != 0;
  // A fresh board starts with one number, and no record exists until its first move.
  EXPECT_EQ(numbers, 1) << "a new game";
  EXPECT_FALSE(h->prefs().hasKey("ResumeBoard_4"));
}

TEST_F(BoardResumeTest, AResumedBlockedBoardEndsAfterTheWaitAndTheFinishedGameIsForgotten) {
  {
    // The block ends this Headless before the launch, so the record is already in the folder when
    // the game starts. Its 2s and 4s alternate with no empty cell and no equal neighbours, so no
    // move is possible.
    Headless h(Headless::Options{.dataDir = dir_});
    h.prefs().setString("ResumeBoard_4", "1 4 480 2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2");
  }
  auto h = launch(0, 5);
  EXPECT_EQ(board(*h).getScore(), 480);
  EXPECT_FALSE(board(*h).gameOver());
  // Together the two waits make 2.0 s, so the check must end the game between 1.6 and 2.0 s after
  // the launch.
  h->advance(1.6f);
  EXPECT_FALSE(board(*h).gameOver()) << "the end-of-game check waits its whole delay";
  h->advance(0.4f);
  ASSERT_TRUE(board(*h).gameOver());
  EXPECT_EQ(h->prefs().getInt("Highscore0"), 480);
  EXPECT_FALSE(h->prefs().hasKey("ResumeBoard_4")) << "a finished game is not brought back";

  // The continue brings the game back into play, and it is kept again.
  GameMenuController::instance(h->engine())->ContinueGameRewarded();
  ASSERT_TRUE(h->prefs().hasKey("ResumeBoard_4"));
  const Cells continued = cells(*h);
  // The assignment alone would start the new game while the old one still lived on the same
  // folder, so the old one is ended first.
  h.reset();
  h = launch(0, 6);
  EXPECT_EQ(cells(*h), continued);
  EXPECT_EQ(board(*h).getScore(), 480);
  EXPECT_FALSE(board(*h).gameOver()) << "the continued board has room, so no check begins";
  // Longer than the 2.0 s in which the blocked board ended, so a check begun at loading would have
  // shown by now.
  h->advance(2.5f);
  EXPECT_FALSE(board(*h).gameOver());
}

TEST_F(BoardResumeTest, AnUnusableRecordIsLoggedAndGivesAFreshGame) {
  {
    Headless h(Headless::Options{.dataDir = dir_});
    // Broken twice over: 5 is not a power of two, and 3 numbers stand where 16 are needed.
    h.prefs().setString("ResumeBoard_4", "1 4 27 5 0 0");
    h.prefs().setString("ResumeBoard_6", "1 4 27 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");  // a 4x4 record on 6x6
  }
  for (int size : {0, 1}) {
    auto h = launch(size, 8);
    EXPECT_EQ(board(*h).getScore(), 0);
    EXPECT_TRUE(logged(*h, "Stored game ResumeBoard_" + std::to_string(4 + 2 * size) + " is not usable"));
    EXPECT_EQ(h->log().warnings(), 0) << "the player sees nothing wrong";
    play(*h, 1);
    // The stored text must now begin with "1 4 " or "1 6 ". On the larger board this tells the new
    // record from the old one, which began with "1 4 ".
    EXPECT_EQ(h->prefs()
                  .getString("ResumeBoard_" + std::to_string(4 + 2 * size))
                  .rfind("1 " + std::to_string(4 + 2 * size) + " ", 0),
              0u)
        << "the first move replaces the bad record";
  }
}

}  // namespace
}  // namespace twofold
