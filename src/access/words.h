#pragma once
#include <string>
#include <vector>

#include "board/board_watcher.h"

namespace twofold {

// The board in words: every sentence the game says about the board, made in one place so the
// desktop's speech, the browser's live region and the tests hear exactly the same text.
// Sentences are short and say what changed first. Rows and columns count from the player's
// view: row 1 at the top, column 1 at the left.
namespace words {

// The cells as the player sees them: rows[0] is the top row, rows[r][0] its left cell, 0 empty.
using Rows = std::vector<std::vector<int>>;

// 1204 -> "1,204".
std::string number(int value);
// "two" ... "twelve", then digits: for counts, so they never sound like a tile's number.
std::string count(int value);
std::string cell(int row, int column);                       // "row 3, column 1"
const char* directionName(MoveReport::Direction direction);  // "Left"

// "Left. Two 64s make 128. New 2 in row 3, column 1. Score 1,204." / "Nothing moves left."
// `side` is the board's side, to turn the board's coordinates into rows and columns.
std::string move(const MoveReport& report, int side);
// "Game over, 1,204 points, a new best." / "Game over, 1,204 points. Best 2,000." / with no
// table of best scores (best < 0, the grid board): "Game over, 1,204 points."
std::string gameOver(int score, bool newBest, int best);
// "Continue: 3 numbers taken off. Score 1,204."
std::string continued(int removed, int score);
// "New game, 4 by 4. New 2 in row 3, column 1." or, for a game that goes on, "Game on, 4 by 4, score 1,204."
std::string opening(const Rows& rows, int score);

// Read commands.
std::string board(const Rows& rows);  // "Row 1: 2, empty, 4, empty. Row 2 empty. ..."
std::string row(const Rows& rows, int row);
std::string column(const Rows& rows, int column);  // top to bottom
std::string score(int score, int best);            // "Score 1,204, best 2,000."; best < 0: "Score 1,204."
std::string freeCells(const Rows& rows);           // "5 free cells." / "No free cells."
// A read command's argument that is no row or column of this board.
std::string noSuchLine(const char* what, const std::string& argument, int side);

// The in-game menu opening and closing.
std::string menuShown(bool shown);

}  // namespace words
}  // namespace twofold
