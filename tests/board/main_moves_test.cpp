#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

enum class BoardDir { Left, Right, Up, Down };
const char* dirName(BoardDir d) {
  switch (d) {
    case BoardDir::Left: return "left";
    case BoardDir::Right: return "right";
    case BoardDir::Up: return "up";
    default: return "down";
  }
}

void move(Main& m, BoardDir d) {
  switch (d) {
    case BoardDir::Left: m.StackLeft(); break;
    case BoardDir::Right: m.StackRight(); break;
    case BoardDir::Up: m.StackUp(); break;
    case BoardDir::Down: m.StackDown(); break;
  }
}

// Position i of the line under test, counted from the wall the move pushes toward.
void cellOf(BoardDir d, int line, int i, int n, int& x, int& y) {
  switch (d) {
    case BoardDir::Left: x = i, y = line; break;
    case BoardDir::Right: x = n - 1 - i, y = line; break;
    case BoardDir::Up: x = line, y = n - 1 - i; break;
    case BoardDir::Down: x = line, y = i; break;
  }
}

struct LineCase {
  std::vector<int> fromWall;  // before the move, nearest the wall first
  std::vector<int> expected;  // after it, before the new number
  int points;
};

// The examples, each seen from the wall it is pushed to, so one table serves all four moves.
const LineCase kLines[] = {
    {{2, 2, 2, 2}, {4, 4, 0, 0}, 4},  // two merges, two empty positions
    {{2, 2, 0, 4}, {4, 4, 0, 0}, 3},  // [4, _, 2, 2] pushed right: the 4 stops by the merged 4
    {{2, 0, 0, 2}, {4, 0, 0, 0}, 3},   {{0, 0, 2, 2}, {4, 0, 0, 0}, 5},  // the column moved up: 2 points, then 3
    {{8, 0, 8, 8}, {16, 8, 0, 0}, 4},                                    // the merged 16 takes no second 8
    {{4, 4, 8, 0}, {8, 8, 0, 0}, 2},  // equal to the double, arriving behind it: no merge
    {{2, 4, 8, 16}, {2, 4, 8, 16}, 0}, {{0, 0, 0, 2}, {2, 0, 0, 0}, 3},
};

TEST(MainMoves, LineExamplesInAllFourDirections) {
  for (BoardDir d : {BoardDir::Left, BoardDir::Right, BoardDir::Up, BoardDir::Down})
    for (const LineCase& c : kLines) {
      auto h = makeBoard();
      Main& m = mainOf(*h);
      const int n = 4, line = 1;
      // Other lines hold full rows of distinct numbers: they cannot move in the line's direction.
      clearBoard(m);
      for (int l = 0; l < n; ++l)
        for (int i = 0; i < n; ++i) {
          int x = 0, y = 0;
          cellOf(d, l, i, n, x, y);
          int v = l == line ? c.fromWall[i] : (64 << i);
          if (v) m.plateAt(x, y)->setNumber(v);
        }
      int before = m.getScore();
      move(m, d);
      SCOPED_TRACE(std::string(dirName(d)) + " case with " + std::to_string(c.points) + " points");
      EXPECT_EQ(m.getScore() - before, c.points);
      int spawned = 0;
      for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        cellOf(d, line, i, n, x, y);
        int got = m.plateAt(x, y)->number;
        if (c.expected[i] == 0 && got != 0) {
          ++spawned;
          EXPECT_TRUE(got == 2 || got == 4);
        } else {
          EXPECT_EQ(got, c.expected[i]) << "position " << i;
        }
        for (int l = 0; l < n; ++l) {
          if (l == line) continue;
          cellOf(d, l, i, n, x, y);
          EXPECT_EQ(m.plateAt(x, y)->number, 64 << i);
        }
      }
      EXPECT_EQ(spawned, c.points > 0 ? 1 : 0);
    }
}

TEST(MainMoves, GridStaysWholeAndSlidesEndOnTheirPlaces) {
  auto h = makeBoard({.gameSize = 1});
  Main& m = mainOf(*h);
  setBoard(m, {{2, 0, 2, 4, 0, 4},
               {0, 8, 0, 8, 2, 2},
               {4, 4, 4, 4, 4, 4},
               {0, 0, 0, 0, 0, 2},
               {16, 0, 16, 0, 16, 16},
               {2, 4, 2, 4, 2, 4}});
  m.StackLeft();
  m.StackUp();  // starts before the first slides ended: they are finished at once
  h->steps(3);
  m.StackRight();
  h->advance(0.5f);
  std::set<GameObject*> seen;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) {
      GameObject* cell = m.tileAt(x, y);
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(seen.insert(cell).second) << "one object per position";
      glm::vec3 place(x - 2.5f, 0.0f, y - 2.5f);
      EXPECT_NEAR(glm::distance(m.plateAt(x, y)->goalPos, place), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::distance(cell->transform().position(), place), 0.0f, 1e-5f);
      EXPECT_FALSE(m.plateAt(x, y)->isStackingThisTurn);
    }
  EXPECT_EQ(h->world().find("TileHolder")->transform().childCount(), 36);
}

TEST(MainMoves, SlideTakesATenthOfASecondAndMergedCellBounces) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  setBoard(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 2}});
  GameObject* mover = m.tileAt(3, 0);
  m.StackLeft();
  EXPECT_EQ(m.tileAt(0, 0), mover) << "the moving object itself slides to the wall";
  EXPECT_EQ(m.plateAt(0, 0)->number, 4);
  EXPECT_GT(mover->transform().position().x, -1.5f) << "still on its way after the first step";
  h->steps(6);
  EXPECT_FLOAT_EQ(mover->transform().position().x, -1.5f);
  glm::vec3 rest(1.0f - 0.377f);
  h->steps(4);
  EXPECT_GT(mover->transform().localScale().x, rest.x * 1.05f) << "swelling";
  h->steps(20);
  EXPECT_NEAR(mover->transform().localScale().x, rest.x, 1e-5f) << "the bounce ends at the rest scale";
}

TEST(MainMoves, AMoveThatMovesNothing) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  setBoard(m, {{2, 4, 8, 16}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  MainTestAccess::score(m) = 12;
  h->world().find("ScoreText")->getComponent<Text>()->text = "stale";
  // One of the board's click sounds, picked at random, plays.
  auto clicksPlayed = [&] {
    int n = 0;
    for (const auto& c : h->world().find("GameManager")->components())
      if (auto* source = dynamic_cast<AudioSource*>(c.get())) n += source->playCount();
    return n;
  };
  int clicks = clicksPlayed();
  m.StackUp();
  EXPECT_EQ(countNumbers(m), 4) << "no new number";
  EXPECT_EQ(m.getScore(), 12);
  EXPECT_EQ(text(*h, "ScoreText"), "12 Points");
  EXPECT_EQ(clicksPlayed(), clicks + 1);
  EXPECT_EQ(m.runningRoutines(), 0) << "not blocked: no end-of-game check";

  setBoard(m, blockedRows(4));
  m.StackUp();
  EXPECT_EQ(m.runningRoutines(), 1) << "blocked: the end-of-game check begins";
}

TEST(MainMoves, ADoubleWithoutASpriteDoesNotMergeAndLosesNothing) {
  auto h = makeBoard({.sprites = 12});  // 4096 is the highest number these cells can show
  Main& m = mainOf(*h);
  setBoard(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {4096, 0, 4096, 2048}});
  int before = m.getScore();
  m.StackLeft();
  EXPECT_EQ(m.plateAt(0, 0)->number, 4096);
  EXPECT_EQ(m.plateAt(1, 0)->number, 4096) << "stops next to the other one";
  EXPECT_EQ(m.plateAt(2, 0)->number, 2048);
  EXPECT_EQ(m.getScore() - before, 2) << "two empty positions, no merge point";

  h.reset();               // one board at a time: the single-instance cache is process-wide
  auto big = makeBoard();  // the skin's own seventeen
  Main& b = mainOf(*big);
  setBoard(b, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {4096, 4096, 65536, 65536}});
  b.StackLeft();
  EXPECT_EQ(b.plateAt(0, 0)->number, 8192);
  EXPECT_EQ(b.plateAt(1, 0)->number, 131072);
  EXPECT_EQ(b.plateAt(1, 0)->getComponent<SpriteRenderer>()->sprite, b.arrayCurrentSkin[16]);
}

}  // namespace
}  // namespace twofold

namespace twofold {
namespace {

TEST(MainMoves, CellsKeepTheirWorldPlacesUnderAMovedManager) {
  auto h = board_test::makeBoard();
  Main& m = board_test::mainOf(*h);
  board_test::setBoard(m, {{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}});
  h->world().find("GameManager")->transform().setPosition({3.0f, 0.0f, 1.0f});
  m.StackLeft();  // the cells keep their world places; the move sees the parent is no longer still
  h->advance(0.3f);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      EXPECT_NEAR(glm::distance(m.tileAt(x, y)->transform().position(), m.plateAt(x, y)->goalPos), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace twofold
