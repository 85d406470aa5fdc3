#include "access/grid_words.h"

#include <gtest/gtest.h>

#include <regex>

#include "gridboard/grid_fixture.h"
#include "platform/access/announcer.h"
#include "platform/pool/object_pool.h"

namespace twofold {
namespace {

using grid_test::GridFixture;

struct GridSpoken : GridFixture {
  Announcer& announcer() { return h.engine().service<Announcer>(); }
  std::string last() { return announcer().said().empty() ? "" : announcer().said().back().text; }
};

// A move is said in the frame after it, once its new tile is in; rows count from the top.
TEST_F(GridSpoken, AMergeIsSaidWithItsNewTileAndTheReadCommandsSeeTheGrid) {
  setState(GridManager::State::WaitingForInput);
  place(0, 3, 2);  // bottom row
  place(1, 3, 2);
  h.pressKey(Key::Left);
  h.step();
  const std::string s = last();
  std::smatch m;
  ASSERT_TRUE(
      std::regex_match(s, m, std::regex(R"(Left\. Two 2s make 4\. New ([24]) in row (\d), column (\d)\. Score 4\.)")))
      << s;
  const int row = std::stoi(m[2]), column = std::stoi(m[3]);
  EXPECT_EQ(at(column - 1, row - 1), std::stoi(m[1])) << "the sentence names the cell the tile is on";
  EXPECT_EQ(at(0, 3), 4);

  ASSERT_TRUE(announcer().run("readRow", "4"));
  EXPECT_EQ(last().rfind("Row 4: 4,", 0), 0u) << last();
  announcer().run("readScore");
  EXPECT_EQ(last(), "Score 4.");
}

TEST_F(GridSpoken, NothingMovingIsSaidAtOnceAndTheEndHasNoBest) {
  setState(GridManager::State::WaitingForInput);
  place(0, 0, 2);
  h.pressKey(Key::Up);
  EXPECT_EQ(last(), "Nothing moves up.");

  // Full but for one cell, with no pair: sliding the bottom row right leaves the gap at its
  // left, between an 8 and a 64, so whichever tile comes there the board is stuck.
  const int values[4][4] = {{2, 4, 2, 4}, {4, 2, 4, 2}, {64, 4, 2, 4}, {8, 16, 32, 0}};
  grid->Reset();
  h.step();  // the reset's own two tiles come in the frame after it
  for (Ref<GameObject> t : grid->tileObjects())
    if (t) h.engine().service<ObjectPool>().despawn(*t);
  GridManagerTestAccess::tiles(*grid).clear();
  setState(GridManager::State::WaitingForInput);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (values[y][x]) place(x, y, values[y][x]);
  h.pressKey(Key::Right);
  h.step();
  ASSERT_EQ(grid->state(), GridManager::State::GameOver) << last();
  EXPECT_EQ(last(), "Game over, " + std::to_string(grid->points()) + " points.");
  EXPECT_EQ(announcer().said().back().urgency, Urgency::Assertive);
}

}  // namespace
}  // namespace twofold
