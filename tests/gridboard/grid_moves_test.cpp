/*
 * Calls the board's move operations directly, without running frames, so no random tile appears
 * and each result is exact. A table of lines written from the wall outward is mapped onto cells by
 * cellOf, which lets the same cases serve all four directions. The other tests cover where a tile
 * comes to rest, which pairs may merge, the search for remaining moves on a full board, and the
 * marks that stop a tile from merging twice in one move.
 */
#include <vector>

#include "gridboard/grid_fixture.h"
#include "platform/core/game_object.h"

namespace twofold::grid_test {
namespace {

enum class GridDir { Left, Right, Up, Down };
const char* dirName(GridDir d) {
  switch (d) {
    case GridDir::Left: return "left";
    case GridDir::Right: return "right";
    case GridDir::Up: return "up";
    case GridDir::Down: return "down";
  }
  return "?";
}

// A line written from the wall the move pushes toward; 0 is an empty cell.
using Line = std::array<int, 4>;

// Both lines are written from the wall. moved is the expected return value and is independent of
// points: a plain slide returns true and scores 0.
struct LineCase {
  Line before;
  Line after;
  int points;
  bool moved;
};

// Moving left, as the board reads them left to right.
const LineCase kLines[] = {
    {{2, 0, 2, 0}, {4, 0, 0, 0}, 4, true},
    {{0, 2, 2, 0}, {4, 0, 0, 0}, 4, true},
    {{2, 2, 2, 2}, {4, 4, 0, 0}, 8, true},
    {{2, 2, 4, 4}, {4, 8, 0, 0}, 12, true},  // the 4 stops next to the new 4, the last 4 merges into it
    {{4, 2, 2, 0}, {4, 4, 0, 0}, 4, true},   // the new 4 takes no second merge
    {{2, 4, 8, 16}, {2, 4, 8, 16}, 0, false},
    {{2048, 2048, 0, 0}, {2048, 2048, 0, 0}, 0, false},
    {{0, 0, 0, 2}, {2, 0, 0, 0}, 0, true},
    {{2, 0, 0, 0}, {2, 0, 0, 0}, 0, false},  // already against the wall
    {{1024, 1024, 8, 8}, {2048, 16, 0, 0}, 2048 + 16, true},
};

// Cell of index i (counted from the wall) on line `line` for a move in `d`.
glm::ivec2 cellOf(GridDir d, int line, int i) {
  switch (d) {
    case GridDir::Left: return {i, line};
    case GridDir::Right: return {3 - i, line};
    case GridDir::Up: return {line, i};
    case GridDir::Down: return {line, 3 - i};
  }
  return {};
}

struct GridMoves : GridFixture {
  bool move(GridDir d) {
    switch (d) {
      case GridDir::Left: return grid->MoveTilesLeft();
      case GridDir::Right: return grid->MoveTilesRight();
      case GridDir::Up: return grid->MoveTilesUp();
      case GridDir::Down: return grid->MoveTilesDown();
    }
    return false;
  }
};

TEST_F(GridMoves, EveryLineInEveryDirection) {
  for (GridDir d : {GridDir::Left, GridDir::Right, GridDir::Up, GridDir::Down}) {
    for (const LineCase& c : kLines) {
      // Each case on its own line of a fresh board; the line changes so every row and column is used.
      grid->Reset();
      const int line = static_cast<int>(&c - kLines) % 4;
      for (int i = 0; i < 4; ++i)
        if (c.before[i]) {
          glm::ivec2 cell = cellOf(d, line, i);
          place(cell.x, cell.y, c.before[i]);
        }
      // Taking the difference checks what this move alone scored.
      const int before = grid->points();
      const bool moved = move(d);
      Line after{};
      for (int i = 0; i < 4; ++i) {
        glm::ivec2 cell = cellOf(d, line, i);
        after[i] = at(cell.x, cell.y);
      }
      SCOPED_TRACE(std::string(dirName(d)) + " on line " + std::to_string(line) + ", case " +
                   std::to_string(&c - kLines));
      EXPECT_EQ(after, c.after);
      EXPECT_EQ(grid->points() - before, c.points);
      EXPECT_EQ(moved, c.moved);
      EXPECT_EQ(label("ScoreText"), std::to_string(grid->points())) << "the label follows each merge";
      int count = 0;
      // Counts the occupied cells of the expected line. {2, 2, 2, 2} ends as two tiles, so the two
      // that were merged away must be gone from both the list and the world.
      for (int v : c.after) count += v != 0;
      EXPECT_EQ(grid->tileObjects().size(), static_cast<size_t>(count)) << "merges leave one tile in the list";
      EXPECT_EQ(h.world().findAllWithTag("Tile").size(), static_cast<size_t>(count)) << "merged tiles went back";
    }
  }
}

TEST_F(GridMoves, ATileAgainstTheLeftWallRestsAtItsFacePlusSixTenths) {
  GameObject& t = place(3, 2, 2);
  ASSERT_TRUE(grid->MoveTilesLeft());
  const float face = -2.25f;
  // -2.25 + 0.55 + 0.05 is -1.65, the centre of column 0. Because the resting place is exactly a
  // cell centre, the tile is found on its cell and a second move leaves it there.
  EXPECT_FLOAT_EQ(t.transform().position().x, (face + 0.55f) + 0.05f);
  EXPECT_FLOAT_EQ(t.transform().position().x, -1.65f);
  EXPECT_FLOAT_EQ(t.transform().position().y, GridManager::GridToWorldPoint(0, 2).y);
  EXPECT_EQ(at(0, 2), 2);
  EXPECT_FALSE(grid->MoveTilesLeft()) << "and at rest it stays";
  // Right, up and down land on the cells at the other walls the same way.
  ASSERT_TRUE(grid->MoveTilesUp());
  EXPECT_FLOAT_EQ(t.transform().position().y, 1.65f);
  ASSERT_TRUE(grid->MoveTilesRight());
  EXPECT_FLOAT_EQ(t.transform().position().x, 1.65f);
  ASSERT_TRUE(grid->MoveTilesDown());
  EXPECT_FLOAT_EQ(t.transform().position().y, -1.65f);
  // The tile has gone from (3, 2) left to (0, 2), up to (0, 0), right to (3, 0) and down to (3,
  // 3).
  EXPECT_EQ(at(3, 3), 2);
}

TEST_F(GridMoves, MaxValueRefusesTheMergeOfTwoTilesOfIt) {
  // These tiles stand alone and are not on the board; the rule is tried on their fields only.
  Tile a, b;
  a.value = b.value = 2048;
  a.power = b.power = 11;
  EXPECT_FALSE(grid->CanUpgrade(a, b));
  // Nothing but the limit changes here, which shows that it was maxValue that refused the pair.
  grid->maxValue = 4096;
  EXPECT_TRUE(grid->CanUpgrade(a, b));
  // A mark on either of the two tiles is enough to refuse, so each side is tried separately.
  a.upgradedThisTurn = true;
  EXPECT_FALSE(grid->CanUpgrade(a, b));
  a.upgradedThisTurn = false;
  b.upgradedThisTurn = true;
  EXPECT_FALSE(grid->CanUpgrade(a, b));
  b.upgradedThisTurn = false;
  b.power = 10;
  EXPECT_FALSE(grid->CanUpgrade(a, b)) << "powers are compared, not values";
}

TEST_F(GridMoves, AMergeWithNoTemplateForItsResultCostsNoTile) {
  grid->maxValue = 4096;  // lets two 2048s merge, but there is no 4096 tile
  place(0, 0, 2048);
  place(1, 0, 2048);
  // The lookup of the result's template has to fail before any tile is removed or any points are
  // added, as the checks below require. Called from a test, the exception arrives here directly.
  EXPECT_THROW(grid->MoveTilesLeft(), std::out_of_range) << "the frame's error boundary logs it";
  EXPECT_EQ(at(0, 0), 2048) << "nothing was taken off the board";
  EXPECT_EQ(at(1, 0), 2048);
  EXPECT_EQ(grid->tileObjects().size(), 2u);
  EXPECT_EQ(grid->points(), 0);
}

Line boardRowsFull(int row) {
  // No two neighbours equal across or down.
  const Line rows[4] = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  // A chequered pattern: a cell holds 2 where x + y is even and 4 where it is odd, so equal
  // numbers touch only at corners.
  return rows[row];
}

TEST_F(GridMoves, CheckForMovesLeftOnAFullBoard) {
  EXPECT_TRUE(grid->CheckForMovesLeft()) << "an empty board";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) place(x, y, boardRowsFull(y)[x]);
  EXPECT_FALSE(grid->CheckForMovesLeft());
  // One vertical pair: (2, 1) over (2, 2).
  grid->Reset();
  // The 8s at (2, 1) and (2, 2) are the only equal neighbours. With no free cell, a move left can
  // do nothing and a move up merges them.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) place(x, y, (x == 2 && y == 2) ? 8 : (x == 2 && y == 1) ? 8 : boardRowsFull(y)[x]);
  EXPECT_TRUE(grid->CheckForMovesLeft());
  EXPECT_FALSE(grid->MoveTilesLeft());
  EXPECT_TRUE(grid->MoveTilesUp());
}

TEST_F(GridMoves, TwoFullBoard2048sStillCountAsAMoveLeft) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) place(x, y, (y == 3 && x < 2) ? 2048 : boardRowsFull(y)[x]);
  // The search for moves compares neighbours without regard to maxValue, while the move itself
  // obeys it. Two 2048s side by side therefore count as a move left although moving left changes
  // nothing.
  EXPECT_TRUE(grid->CheckForMovesLeft());
  EXPECT_FALSE(grid->MoveTilesLeft());
}

TEST_F(GridMoves, MoveTilesLeftSceneWritesItsWordWhateverTheResult) {
  place(0, 0, 2);
  EXPECT_FALSE(grid->MoveTilesLeftScene());
  EXPECT_EQ(info(), "<oveTilesLeftScene");
  EXPECT_EQ(grid->state(), GridManager::State::Loaded);
}

TEST_F(GridMoves, ReadyTilesForUpgradingClearsEveryMark) {
  place(0, 0, 2);
  place(1, 0, 2);
  place(0, 1, 4);
  ASSERT_TRUE(grid->MoveTilesLeft());
  int marked = 0;
  // Adding the flags counts the marked tiles. Only the 4 made by the merge has one; the 4 placed
  // in row 1 has not moved or merged.
  for (auto& t : grid->tileObjects()) marked += t->getComponent<Tile>()->upgradedThisTurn;
  EXPECT_EQ(marked, 1);
  grid->ReadyTilesForUpgrading();
  for (auto& t : grid->tileObjects()) EXPECT_FALSE(t->getComponent<Tile>()->upgradedThisTurn);
  EXPECT_EQ(info(), "ReadyTilesForUpgrading");
}

}  // namespace
}  // namespace twofold::grid_test
