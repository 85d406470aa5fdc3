#pragma once
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold::grid_test {

// The real "MainScene", loaded but not yet stepped: the board is still `Loaded` and empty, so a
// test places exactly the tiles it wants and calls the board's operations itself.
struct GridFixture : ::testing::Test {
  static testing::Headless::Options options() {
    testing::Headless::Options o;
    o.seed = 3;
    o.withGameScenes = true;
    return o;
  }
  testing::Headless h{options()};
  GridManager* grid = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.loadScene("MainScene"));
    grid = h.world().findObjectOfType<GridManager>();
    ASSERT_NE(grid, nullptr);
  }
  static int powerOf(int value) {
    int p = 0;
    while ((1 << p) < value) ++p;
    return p;
  }
  GameObject& place(int x, int y, int value) { return grid->PlaceTile(powerOf(value) - 1, x, y); }
  // The value on a cell as the board's own probe sees it; 0 for an empty cell.
  int at(int x, int y) {
    GameObject* go = grid->GetObjectAtGridPosition(x, y);
    Tile* t = go ? go->getComponent<Tile>() : nullptr;
    return t ? t->value : 0;
  }
  std::string label(const std::string& name) { return h.world().find(name)->getComponent<Text>()->text; }
};

}  // namespace twofold::grid_test
