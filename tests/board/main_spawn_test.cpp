/*
 * Checks how new numbers appear, when a board counts as blocked, and what follows a game over.
 * Fixed seeds make the random picks repeatable, and boards are set by hand to reach a wanted
 * position at once. The spawn and the game over check run as routines, so tests move time forward
 * by exact amounts and look just before and just after each moment of interest.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

// A lookup by name does not find the panel while it is hidden, so null means not shown.
bool panelShown(testing::Headless& h) { return h.world().find("GameOverPanel") != nullptr; }

TEST(MainSpawn, PicksStayOnTheBoard) {
  // The draw is multiplied by the size and cut to a whole number: 0.2499 * 4 = 0.9996 gives 0, and
  // 0.25 * 4 gives 1. A draw of 1 would give 4, one past the end, so it is held at 3.
  EXPECT_EQ(Main::spawnIndex(0.0f, 4), 0);
  EXPECT_EQ(Main::spawnIndex(0.2499f, 4), 0);
  EXPECT_EQ(Main::spawnIndex(0.25f, 4), 1);
  EXPECT_EQ(Main::spawnIndex(0.9999f, 8), 7);
  EXPECT_EQ(Main::spawnIndex(1.0f, 4), 3) << "a draw of exactly 1";
  EXPECT_EQ(Main::spawnIndex(1.0f, 8), 7);
}

TEST(MainSpawn, SeededGamesRepeatAndTheSingleEmptyCellFills) {
  auto play = [](uint32_t seed) {
    auto h = makeBoard({.seed = seed});
    Main& m = mainOf(*h);
    std::vector<int> cells;
    for (int i = 0; i < 8; ++i) {
      m.StackLeft();
      m.StackDown();
    }
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) cells.push_back(m.plateAt(x, y)->number);
    return cells;
  };
  EXPECT_EQ(play(3), play(3));
  EXPECT_NE(play(3), play(4));

  auto h = makeBoard({.seed = 11});
  Main& m = mainOf(*h);
  // A spawn gives up after a limited number of picks, so some rounds leave the hole open. About 38
  // of 40 rounds should fill it, and the bound of 34 leaves room for bad luck.
  int filled = 0;
  for (int round = 0; round < 40; ++round) {
    auto rows = blockedRows(4);
    // The hole visits all 16 cells. Rows are given from the top while y counts from the bottom,
    // hence 3 - row below: round 5 clears row 1, column 1, which is plateAt(1, 2).
    rows[round % 4][(round / 4) % 4] = 0;
    setBoard(m, rows);
    // Starting the routine runs it up to its first wait, so the number is already there without a
    // frame.
    m.startRoutine(m.SpawnNewPlate());
    Plate* hole = m.plateAt((round / 4) % 4, 3 - round % 4);
    if (!hole->empty) {
      ++filled;
      EXPECT_TRUE(hole->number == 2 || hole->number == 4);
    }
    EXPECT_GE(countNumbers(m), 15);
  }
  // Fifty picks miss a single hole on 4x4 about one time in 25.
  EXPECT_GE(filled, 34);
}

TEST(MainSpawn, AboutOneNewNumberInTenIsAFour) {
  auto h = makeBoard({.seed = 5});
  Main& m = mainOf(*h);
  int fours = 0, total = 0;
  for (int i = 0; i < 4000; ++i) {
    // An empty board makes the first pick succeed, so each round adds exactly one number and the
    // total must be 4000.
    clearBoard(m);
    m.startRoutine(m.SpawnNewPlate());
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        if (int v = m.plateAt(x, y)->number) {
          ++total;
          fours += v == 4;
          EXPECT_TRUE(v == 2 || v == 4);
        }
  }
  EXPECT_EQ(total, 4000);
  // The standard deviation of this share is about 0.0047, so 0.015 allows a little over three of
  // them.
  EXPECT_NEAR(fours / 4000.0, 0.1, 0.015);
}

TEST(MainSpawn, GrowthAtASteadyFrameTime) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  // Lets the opening number finish growing; its routine would otherwise be counted with the new
  // one at the end.
  h->advance(0.5f);
  clearBoard(m);
  // Sets the frame time that the routine reads in its first step, before another frame has run.
  h->step(0.05f);
  m.startRoutine(m.SpawnNewPlate());
  GameObject* grown = nullptr;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (!m.plateAt(x, y)->empty) grown = m.tileAt(x, y);
  ASSERT_NE(grown, nullptr);
  const float full = 0.623f;
  // The first factor is taken before any further frame, as growth starts within startRoutine. Each
  // 0.05 s adds a quarter, and the fifth value stays at 1 where 1.25 would come next.
  std::vector<float> factors{grown->transform().localScale().x / full};
  for (int i = 0; i < 4; ++i) {
    h->step(0.05f);
    factors.push_back(grown->transform().localScale().x / full);
  }
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(factors[i], expected[i], 1e-4f) << "step " << i;
  EXPECT_EQ(m.runningRoutines(), 1);
  h->step(0.05f);
  EXPECT_EQ(m.runningRoutines(), 0) << "the frame after the last growth step ends it";
}

TEST(MainSpawn, MovesLeft) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> rows;  // top row first
    bool expected;
  };
  // The pairs sit in the last column and the top row, where a cell has no neighbour on one side
  // and a scan could easily stop short. In the corner case the two 512s touch only diagonally,
  // which is no move.
  const Case cases[] = {
      {"checkerboard", blockedRows(4), false},
      {"pair in the last column",
       {{2, 4, 8, 16}, {32, 64, 128, 512}, {1024, 2048, 4096, 512}, {8192, 16384, 32768, 65536}},
       true},
      {"pair in the top row",
       {{2, 4, 4, 16}, {32, 64, 128, 256}, {1024, 2048, 4096, 512}, {8192, 16384, 32768, 65536}},
       true},
      {"corner only", {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4096}, {8192, 512, 32768, 65536}}, false},
      {"one empty cell", {{2, 4, 8, 16}, {32, 64, 0, 256}, {512, 1024, 2048, 4096}, {8192, 16384, 32768, 65536}}, true},
  };
  auto h = makeBoard();
  Main& m = mainOf(*h);
  for (const Case& c : cases) {
    setBoard(m, c.rows);
    EXPECT_EQ(MainTestAccess::movesLeft(m), c.expected) << c.name;
  }
}

// A board one move from blocked: pushing left leaves a full checkerboard.
void nearlyBlocked(Main& m) {
  auto rows = blockedRows(4);
  // Pushed left this becomes 2, 4, 8 and a hole in the top right corner, the only cell the spawn
  // can fill.
  rows[0] = {0, 2, 4, 8};
  rows[1][3] = 8;  // whatever lands top right then has no equal neighbour
  setBoard(m, rows);
}

TEST(MainGameOver, PanelAfterTheDelayThenTheInterstitialRequest) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  setBoard(m, blockedRows(4));
  MainTestAccess::score(m) = 321;
  m.StackLeft();  // blocked: nothing moves, the check begins
  // The panel is due 1.8 s after the blocked move: still hidden at 1.75 s, shown at 1.85 s.
  h->advance(1.75f);
  EXPECT_FALSE(panelShown(*h));
  EXPECT_TRUE(m.gamePlayed);
  h->advance(0.1f);
  EXPECT_TRUE(panelShown(*h));
  EXPECT_FALSE(m.gamePlayed);
  EXPECT_TRUE(m.gameOver());
  EXPECT_EQ(h->prefs().getInt("CurrentScore"), 321);
  EXPECT_EQ(text(*h, "ScoreTextInGameEnd"), "Your score: 321");
  EXPECT_EQ(h->prefs().getInt("Highscore0"), 321);
  EXPECT_EQ(m.runningRoutines(), 1) << "the interstitial request waits";
  h->advance(1.05f);
  EXPECT_EQ(m.runningRoutines(), 0) << "without an ad controller it ends quietly";
  EXPECT_FALSE(h->log().contains("failed"));
}

TEST(MainGameOver, ASwipeRestartsTheWaitAndCancelsTheRequest) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  setBoard(m, blockedRows(4));
  m.StackUp();
  h->advance(1.0f);
  h->swipe({500, 900}, {700, 900});  // 0.1 s; a move that changes nothing
  // By now 2.7 s have passed since StackUp, so a wait that had not been restarted would have shown
  // the panel. Only 1.6 s have passed since the swipe, and the next 0.25 s takes that to 1.85 s.
  h->advance(1.6f);
  EXPECT_FALSE(panelShown(*h)) << "1.8 s count from the swipe";
  h->advance(0.25f);
  EXPECT_TRUE(panelShown(*h));

  // The card takes swipes over it; a move that still reaches the board (a key, a direction
  // button) stops the request and begins no new check.
  m.StackUp();
  EXPECT_EQ(m.runningRoutines(), 0) << "request stopped, no new check once the game is over";
  h->advance(2.0f);
  EXPECT_EQ(m.runningRoutines(), 0);
  EXPECT_TRUE(panelShown(*h));
}

TEST(MainGameOver, TheKeysStopAndAContinueResumes) {
  // The seed matters because a spawn can miss a single hole; the assertion after the move confirms
  // that this one did not.
  auto h = makeBoard({.seed = 21});
  Main& m = mainOf(*h);
  nearlyBlocked(m);
  m.StackLeft();
  ASSERT_FALSE(MainTestAccess::movesLeft(m)) << "the spawn filled the last hole";
  int score = m.getScore();
  h->advance(2.0f);
  ASSERT_TRUE(m.gameOver());

  // Asked for zero tiles, it must leave the full board untouched.
  m.TryRemoveRandomTiles(0);
  EXPECT_EQ(countNumbers(m), 16);
  h->world().findObjectOfType<GameMenuController>()->ContinueGameRewarded();
  int left = countNumbers(m);
  // The rewarded continue clears between one and four of the 16 cells and keeps the score.
  EXPECT_GE(left, 12);
  EXPECT_LE(left, 15);
  EXPECT_TRUE(m.gamePlayed);
  EXPECT_FALSE(m.gameOver());
  EXPECT_FALSE(panelShown(*h));
  EXPECT_EQ(m.getScore(), score);
  // Read through the board's own pointer, because the panel is hidden again.
  EXPECT_EQ(m.ScoreTextInGameEnd->getComponent<Text>()->text, "Your score: " + std::to_string(score));
  auto snapshot = [&] {
    std::vector<int> v;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) v.push_back(m.plateAt(x, y)->number);
    return v;
  };
  auto before = snapshot();
  // With at least one hole, some neighbour can slide into it, so one of the four directions must
  // change the board.
  for (Key k : {Key::Down, Key::Left, Key::Up, Key::Right}) h->pressKey(k);
  EXPECT_NE(snapshot(), before) << "the keys move the board again";
}

// Without a menu the board must still reach its game over and come back from it, with no failure
// in the log.
TEST(MainGameOver, WithoutAMenuNothingBreaks) {
  auto h = makeBoard({.withMenu = false});
  Main& m = mainOf(*h);
  setBoard(m, blockedRows(4));
  m.StackLeft();
  h->advance(3.0f);
  EXPECT_TRUE(m.gameOver());
  EXPECT_FALSE(h->log().contains("failed"));
  m.GameOverReturn();
  EXPECT_TRUE(m.gamePlayed);
}

}  // namespace
}  // namespace twofold
