/*
 * Checks the functions that build spoken sentences, using plain values with no board or engine
 * behind them. Moves go in as a MoveReport filled by a small helper; the other sentences take
 * scores, counts or a table of rows. Two row orders meet here: spawnY counts upwards from the
 * bottom row, while words::Rows lists the top row first.
 */
#include "access/words.h"

#include <gtest/gtest.h>

namespace twofold {
namespace {

using Dir = MoveReport::Direction;

// The merges hold the numbers made, not the halves, so 128 is spoken as two 64s. Spawn positions
// count from 0, and -1, -1 with number 0 stands for a move that brought no new number.
MoveReport report(Dir d, std::vector<int> merges, int spawnX, int spawnY, int spawnNumber, int score,
                  bool moved = true) {
  MoveReport r;
  r.direction = d;
  r.moved = moved;
  r.merges = std::move(merges);
  r.spawnX = spawnX;
  r.spawnY = spawnY;
  r.spawnNumber = spawnNumber;
  r.score = score;
  return r;
}

TEST(Words, EachMoveIsOneSentenceThatSaysWhatChangedFirst) {
  struct Case {
    const char* what;
    MoveReport report;
    std::string expected;
  };
  // On a 4 x 4 board the board's y = 1 is the third row from the top.
  const Case cases[] = {
      {"one merge", report(Dir::Left, {128}, 0, 1, 2, 1204),
       "Left. Two 64s make 128. New 2 in row 3, column 1. Score 1,204."},
      {"several merges, the biggest first, equal ones counted", report(Dir::Right, {4, 16, 4}, 3, 3, 4, 20),
       "Right. Two 8s make 16; two 2s make 4, twice. New 4 in row 1, column 4. Score 20."},
      {"three alike", report(Dir::Up, {4, 4, 4}, 1, 0, 2, 9),
       "Up. Two 2s make 4, three times. New 2 in row 4, column 2. Score 9."},
      {"a slide without a merge", report(Dir::Down, {}, 1, 0, 2, 3), "Down. New 2 in row 4, column 2. Score 3."},
      {"every spawn pick missed", report(Dir::Left, {8}, -1, -1, 0, 7), "Left. Two 4s make 8. Score 7."},
      {"nothing moves", report(Dir::Left, {}, -1, -1, 0, 50, /*moved=*/false), "Nothing moves left."},
      {"nothing moves up", report(Dir::Up, {}, -1, -1, 0, 50, false), "Nothing moves up."},
      {"big numbers", report(Dir::Down, {4096}, 2, 2, 2, 1234567),
       "Down. Two 2,048s make 4,096. New 2 in row 2, column 3. Score 1,234,567."},
  };
  // The spoken row is the board size less spawnY and the column is spawnX plus one: on size 4, x =
  // 0 and y = 1 give row 3, column 1.
  for (const Case& c : cases) EXPECT_EQ(words::move(c.report, 4), c.expected) << c.what;
  // Rows count from the top of whatever size the board is.
  EXPECT_EQ(words::move(report(Dir::Left, {}, 7, 0, 2, 1), 8), "Left. New 2 in row 8, column 8. Score 1.");
}

TEST(Words, GameOverContinueAndTheOpening) {
  // The flag marks a new best; the best score is then not spoken as a separate figure.
  EXPECT_EQ(words::gameOver(1204, true, 1204), "Game over, 1,204 points, a new best.");
  EXPECT_EQ(words::gameOver(980, false, 2000), "Game over, 980 points. Best 2,000.");
  EXPECT_EQ(words::continued(3, 1204), "Continue: three numbers taken off. Score 1,204.");
  EXPECT_EQ(words::continued(1, 5), "Continue: one number taken off. Score 5.");
  // Zero is spoken as "no" with the plural, while one takes the singular.
  EXPECT_EQ(words::continued(0, 5), "Continue: no numbers taken off. Score 5.");

  words::Rows fresh = {{0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}};
  EXPECT_EQ(words::opening(fresh, 0), "New game, 4 by 4. 2 in row 2, column 3; 4 in row 4, column 1.");
  // The same table with a score above zero is a game being resumed: the score is spoken in place
  // of the numbers' positions.
  EXPECT_EQ(words::opening(fresh, 16), "Game on, 4 by 4, score 16.");
  EXPECT_EQ(words::menuShown(true), "Menu open.");
}

TEST(Words, TheBoardReadRowByRowAndByLine) {
  const words::Rows rows = {{2, 0, 0, 4}, {0, 0, 0, 0}, {8, 16, 32, 64}, {0, 2048, 0, 2}};
  EXPECT_EQ(words::board(rows),
            "Row 1: 2, empty, empty, 4. Row 2 empty. Row 3: 8, 16, 32, 64. Row 4: empty, 2,048, empty, 2.");
  EXPECT_EQ(words::row(rows, 4), "Row 4: empty, 2,048, empty, 2.");
  EXPECT_EQ(words::column(rows, 2), "Column 2: empty, empty, 16, 2,048.");
  EXPECT_EQ(words::column(rows, 3), "Column 3: empty, empty, 32, empty.");
  // Lines count from 1, so 5 is just past the end and 0 just before the start; both get a
  // sentence, not a failed lookup.
  EXPECT_EQ(words::row(rows, 5), "No row 5: the board has 4.");
  EXPECT_EQ(words::column(rows, 0), "No column 0: the board has 4.");
  EXPECT_EQ(words::freeCells(rows), "8 free cells.");
  EXPECT_EQ(words::freeCells({{2, 4}, {4, 0}}), "1 free cell.");
  EXPECT_EQ(words::freeCells({{2, 4}, {4, 2}}), "No free cells.");
  EXPECT_EQ(words::score(1204, 2000), "Score 1,204, best 2,000.");
}

TEST(Words, NumbersAndCounts) {
  EXPECT_EQ(words::number(0), "0");
  EXPECT_EQ(words::number(999), "999");
  EXPECT_EQ(words::number(1000), "1,000");
  // Digits are grouped from the right and the minus sign is no part of a group.
  EXPECT_EQ(words::number(-12345), "-12,345");
  EXPECT_EQ(words::count(2), "two");
  EXPECT_EQ(words::count(12), "twelve");
  // Small counts are words and larger ones digits; these cases fix 12 as a word and 32 as digits,
  // not where the change falls.
  EXPECT_EQ(words::count(32), "32");
}

}  // namespace
}  // namespace twofold
