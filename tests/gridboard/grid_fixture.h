#pragma once
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {

struct GridManagerTestAccess {
  static GridManager::State& state(GridManager& g) { return g.state_; }
  static std::vector<Ref<GameObject>>& tiles(GridManager& g) { return g.tiles; }
};

namespace grid_test {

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
  void setState(GridManager::State s) { GridManagerTestAccess::state(*grid) = s; }
  GameObject& place(int x, int y, int value) { return grid->PlaceTile(powerOf(value) - 1, x, y); }
  // The value on a cell as the board's own probe sees it; 0 for an empty cell.
  int at(int x, int y) {
    GameObject* go = grid->GetObjectAtGridPosition(x, y);
    Tile* t = go ? go->getComponent<Tile>() : nullptr;
    return t ? t->value : 0;
  }
  // Text of an active label, or a note that there is none.
  std::string label(const std::string& name) {
    GameObject* go = h.world().find(name);
    Text* t = go ? go->getComponent<Text>() : nullptr;
    return t ? t->text : "<no active label " + name + ">";
  }
  // The board's diagnostic words, on a strip that is usually hidden.
  std::string info() { return grid->TextInfo->getComponent<Text>()->text; }
};

}  // namespace grid_test
}  // namespace twofold
