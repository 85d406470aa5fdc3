/*
 * Plays moves on the Game scene's board and checks the sentences its BoardWords component gives
 * the announcer. A test sets up a table, makes a move or runs a read command, and compares the
 * newest announcement. The fixture has already stepped one frame, so the opening sentence is in
 * the list before a test begins; tests that count sentences therefore take the count before their
 * move.
 */
#include "access/board_words.h"

#include <gtest/gtest.h>

#include <regex>

#include "board/board_fixture.h"
#include "platform/access/announcer.h"

namespace twofold {
namespace {

using namespace board_test;

// The Game scene's board with its words listening.
struct Spoken : ::testing::Test {
  std::unique_ptr<testing::Headless> h = makeBoard();
  BoardWords* words = nullptr;

  void SetUp() override {
    words = h->world().find("GameManager")->getComponent<BoardWords>();
    ASSERT_NE(words, nullptr);
    // Being on the object is not enough: the board's watcher must be this same component.
    ASSERT_EQ(mainOf(*h).watcher.get(), words);
    h->step();
  }
  Announcer& announcer() { return h->engine().service<Announcer>(); }
  size_t saidCount() { return announcer().said().size(); }
  std::string last() { return announcer().said().empty() ? "" : announcer().said().back().text; }
};

TEST_F(Spoken, TheOpeningNamesTheSizeAndTheFirstNumber) {
  ASSERT_FALSE(announcer().said().empty());
  // The pattern leaves open whether the first number is a 2 or a 4 and which cell it takes.
  EXPECT_TRUE(std::regex_match(announcer().said().front().text,
                               std::regex(R"(New game, 4 by 4\. [24] in row [1-4], column [1-4]\.)")))
      << announcer().said().front().text;
}

TEST_F(Spoken, ARealMoveSaysOneSentenceWhoseNewNumberIsWhereTheSentenceSays) {
  Main& m = mainOf(*h);
  // The two 64s are the only numbers, so the left move has exactly one merge to tell.
  setBoard(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 64, 0, 64}});
  const size_t before = saidCount();
  m.StackLeft();
  ASSERT_EQ(saidCount(), before + 1);
  std::smatch parts;
  const std::string s = last();
  ASSERT_TRUE(std::regex_match(
      s, parts, std::regex(R"(Left\. Two 64s make 128\. New ([24]) in row (\d), column (\d)\. Score (\d+)\.)")))
      << s;
  EXPECT_EQ(std::stoi(parts[4]), m.getScore());
  const words::Rows rows = words->rows();
  // Spoken rows and columns count from 1 and the vectors from 0: "row 4, column 2" is rows[3][1].
  EXPECT_EQ(rows[std::stoi(parts[2]) - 1][std::stoi(parts[3]) - 1], std::stoi(parts[1]));
  // The merged 128 went to the left wall of the bottom row: row 4 is the bottom.
  EXPECT_EQ(rows[3][0], 128);

  m.StackLeft();  // a second move in the same frame still says its own sentence
  EXPECT_EQ(saidCount(), before + 2);
}

TEST_F(Spoken, AMoveThatMovesNothingSaysSo) {
  Main& m = mainOf(*h);
  // The 2 already touches the left and top walls, so neither move can shift it.
  setBoard(m, {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  m.StackLeft();
  EXPECT_EQ(last(), "Nothing moves left.");
  m.StackUp();
  EXPECT_EQ(last(), "Nothing moves up.");
}

TEST_F(Spoken, GameOverIsUrgentAndTheContinueCountsWhatTheRewardTookOff) {
  Main& m = mainOf(*h);
  // The score is set directly because a blocked board earns nothing; 1204 is then the first best
  // score.
  MainTestAccess::score(m) = 1204;
  setBoard(m, blockedRows(4));
  m.StackLeft();  // nothing moves; the end-of-game check starts
  // The extra tenth of a second carries the clock past the delay before the game over shows.
  h->advance(m.SecondsToGameOverShow + 0.1f);
  ASSERT_TRUE(m.gameOver());
  EXPECT_EQ(last(), "Game over, 1,204 points, a new best.");
  EXPECT_EQ(announcer().said().back().urgency, Urgency::Assertive);

  GameMenuController::instance(h->engine())->ContinueGameRewarded();
  // The table was full, so the 16 cells less the numbers left give how many were taken off; 13
  // left means three.
  const int removed = 16 - countNumbers(m);
  ASSERT_GE(removed, 1);
  EXPECT_EQ(last(), "Continue: " + (removed == 1 ? std::string("one number") : words::count(removed) + " numbers") +
                        " taken off. Score 1,204.");

  // A second game over on the same table is no new best.
  MainTestAccess::score(m) = 1000;
  // The reward opened some cells, so the table must be blocked again for a second game over.
  setBoard(m, blockedRows(4));
  m.StackLeft();
  h->advance(m.SecondsToGameOverShow + 0.1f);
  EXPECT_EQ(last(), "Game over, 1,000 points. Best 1,204.");
}

TEST_F(Spoken, ReadCommandsRunByNameAndByKey) {
  Main& m = mainOf(*h);
  // Rows 1, 2 and 4 have two, four and two zeros, which makes the 8 free cells expected below.
  setBoard(m, {{2, 0, 0, 4}, {0, 0, 0, 0}, {8, 16, 32, 64}, {0, 2048, 0, 2}});
  MainTestAccess::score(m) = 1204;
  Announcer& a = announcer();
  ASSERT_TRUE(a.run("readBoard"));
  EXPECT_EQ(last(), "Row 1: 2, empty, empty, 4. Row 2 empty. Row 3: 8, 16, 32, 64. Row 4: empty, 2,048, empty, 2.");
  a.run("readRow", "3");
  EXPECT_EQ(last(), "Row 3: 8, 16, 32, 64.");
  a.run("readColumn", "2");
  EXPECT_EQ(last(), "Column 2: empty, empty, 16, 2,048.");
  // An argument that is no number is repeated in the answer as it was given.
  a.run("readColumn", "two");
  EXPECT_EQ(last(), "No column two: the board has 4.");
  a.run("readScore");
  EXPECT_EQ(last(), "Score 1,204, best 1,204.");
  a.run("readFree");
  EXPECT_EQ(last(), "8 free cells.");

  h->step(1.0f / 60.0f, [](Input& in) { in.pressKey(Key::Num4); });
  EXPECT_EQ(last(), "Row 4: empty, 2,048, empty, 2.");
  // Shift turns a digit key from reading a row to reading a column; Num4 is let go first so that
  // only 1 counts.
  h->step(1.0f / 60.0f, [](Input& in) {
    in.releaseKey(Key::Num4);
    in.pressKey(Key::Shift);
    in.pressKey(Key::Num1);
  });
  EXPECT_EQ(last(), "Column 1: 2, empty, 8, empty.");
  h->step(1.0f / 60.0f, [](Input& in) {
    in.releaseKey(Key::Shift);
    in.releaseKey(Key::Num1);
    in.pressKey(Key::F);
  });
  EXPECT_EQ(last(), "8 free cells.");
  h->pressKey(Key::P);
  EXPECT_EQ(last(), "Score 1,204, best 1,204.");
  h->pressKey(Key::B);
  // Only the start is compared, since the full text was checked through the named command above.
  EXPECT_EQ(last().rfind("Row 1: 2, empty", 0), 0u);

  // Gone with the board: nothing answers any more.
  h->world().destroyImmediate(*h->world().find("GameManager"));
  EXPECT_FALSE(a.run("readBoard"));
}

}  // namespace
}  // namespace twofold
