/*
 * Reads the boards of a running game and fails the current test when one breaks its rules. It is
 * meant to be called after each frame on the same object, because the main board is also compared
 * with what the last call saw: its score, its numbers and whether it was over. The grid board is
 * judged from the present frame alone. A board that is absent or not ready is passed over.
 */
#include "soak/invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "board/main.h"
#include "board/plate.h"
#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "platform/engine.h"

namespace twofold {

// A failed ASSERT leaves only the helper it stands in, so the grid board is still checked after
// the main board has failed.
void Invariants::check(Engine& engine) {
  checkMainBoard(engine);
  checkGridBoard(engine);
}

void Invariants::checkMainBoard(Engine& engine) {
  Main* main = engine.world().findObjectOfType<Main>();
  if (!main || !main->inited()) return;
  // Slides run on game time, which stands still while the app is hidden.
  const double now = engine.time().time;
  // Another board object means another game. The score to compare with is taken afresh, so a drop
  // from 500 to 0 between two games is no failure, and the wait for stillness starts again.
  if (game_.get() != main) {
    game_ = main;
    ++mainGames;
    wasOver_ = false;
    lastScore_ = main->getScore();
    lastChange_ = now;
  }
  int n = main->boardSide();
  ASSERT_TRUE(n == 4 || n == 6 || n == 8) << "board side " << n;
  std::set<GameObject*> seen;
  std::string board;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      GameObject* cell = main->tileAt(x, y);
      Plate* plate = main->plateAt(x, y);
      ASSERT_NE(cell, nullptr) << "no cell object at " << x << "," << y;
      ASSERT_NE(plate, nullptr);
      ASSERT_TRUE(seen.insert(cell).second) << "one cell object at two positions, " << x << "," << y;
      int v = plate->number;
      // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. The
      // lower bound of 2 rules out 1, which would pass the bit test.
      ASSERT_TRUE(v == 0 || (v >= 2 && (v & (v - 1)) == 0)) << "number " << v << " at " << x << "," << y;
      ASSERT_EQ(plate->empty, v == 0) << "empty flag out of step at " << x << "," << y;
      // The comma keeps neighbours apart, so 2 then 4 differs from 24.
      board += std::to_string(v) + ",";
    }
  if (board != lastBoard_) {
    lastBoard_ = board;
    lastChange_ = now;
  }
  // Slides last a fraction of a second; a board that has been still for a second of game time
  // sits in place.
  if (now - lastChange_ > 1.0) {
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        glm::vec3 at = main->tileAt(x, y)->transform().position();
        glm::vec3 goal = main->plateAt(x, y)->goalPos;
        ASSERT_LT(glm::length(at - goal), 1e-3f) << "cell " << x << "," << y << " never reached its place";
      }
  }
  // Only the change to over is counted, not every frame spent on the game-over panel.
  if (main->gameOver() && !wasOver_) ++mainGameOvers;
  wasOver_ = main->gameOver();
  ASSERT_GE(main->getScore(), lastScore_) << "the score fell within one game";
  lastScore_ = main->getScore();
  const auto& table = main->highscores();
  // Compares neighbours among the first ten entries; equal scores are allowed.
  for (size_t i = 1; i < 10; ++i) ASSERT_GE(table[i - 1], table[i]) << "high-score table out of order at " << i;
}

void Invariants::checkGridBoard(Engine& engine) {
  GridManager* grid = engine.world().findObjectOfType<GridManager>();
  // During a move tiles may lie between cells or meet, so places are judged only while the board
  // waits for input.
  if (!grid || grid->state() != GridManager::State::WaitingForInput) return;
  ++gridFramesChecked;
  std::set<std::pair<int, int>> taken;
  for (const auto& ref : grid->tileObjects()) {
    GameObject* go = ref.get();
    // Entries whose object is gone or switched off hold no cell.
    if (!go || !go->activeInHierarchy()) continue;
    Tile* tile = go->getComponent<Tile>();
    ASSERT_NE(tile, nullptr);
    int v = tile->value;
    ASSERT_TRUE(v >= 2 && (v & (v - 1)) == 0) << "grid tile value " << v;
    glm::vec3 p = go->transform().position();
    glm::vec2 g = GridManager::WorldToGridPoint(p.x, p.y);
    // Rounding to the nearest cell absorbs small float errors; a plain cast would turn 1.9999 into
    // 1.
    std::pair<int, int> cell{static_cast<int>(std::lround(g.x)), static_cast<int>(std::lround(g.y))};
    ASSERT_TRUE(cell.first >= 0 && cell.first < GridManager::cols && cell.second >= 0 &&
                cell.second < GridManager::rows)
        << "a grid tile off the board at " << p.x << "," << p.y;
    ASSERT_TRUE(taken.insert(cell).second) << "two grid tiles share cell " << cell.first << "," << cell.second;
  }
}

}  // namespace twofold
