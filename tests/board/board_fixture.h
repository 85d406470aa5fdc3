#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/grid_size_handler.h"
#include "board/main.h"
#include "board/plate.h"
#include "input/touch_manager.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_list.h"
#include "screens/game_menu_controller.h"
#include "support/headless.h"

namespace twofold {

// Reaches the board's private state, for setting up positions and reading flags.
struct MainTestAccess {
  static bool& processing(Main& m) { return m.isProcessingInput; }
  static bool& deathChecked(Main& m) { return m.isDeathChecked; }
  static int& score(Main& m) { return m.Score; }
  static bool movesLeft(Main& m) { return m.CheckForMovesLeft(); }
  static std::array<int, 11>& table(Main& m) { return m.HighscoreArray; }
};

namespace board_test {

// The Game scene as the game builds it (src/scenes/game_scene.cpp), so a board test plays the
// board the player plays. A test turns a few knobs, set before the board wakes at the end of the
// build: whole-unit spacing and a plain border, so positions read as round numbers, and fewer
// number pictures where a test needs a cell that cannot show the next number.
struct BoardOptions {
  int gameSize = 0;
  int sprites = 0;  // number pictures a cell has; 0 keeps the skin's own (2 to 131072)
  float tileSize = 1.0f;
  float backgroundBuffer = 1.2f;
  bool showBackgroundTiles = false;
  bool withMenu = true;  // false: the scene without its in-game menu
  uint32_t seed = 7;
};

inline void buildBoardScene(Engine& e, const BoardOptions& o) {
  buildGameScene(e);
  GameObject& manager = *e.world().find("GameManager");
  Main& main = *manager.getComponent<Main>();
  main.tileSize = o.tileSize;
  main.backgroundBuffer = o.backgroundBuffer;
  main.showBackgroundTiles = o.showBackgroundTiles;
  if (o.sprites > 0) {
    TemplateRef cell = main.tilePrefab;
    const size_t count = static_cast<size_t>(o.sprites);
    main.tilePrefab = std::make_shared<Template>(Template{cell->name, [cell, count](GameObject& go) {
                                                            cell->build(go);
                                                            auto& pictures = go.getComponent<Plate>()->arraySprite;
                                                            if (pictures.size() > count) pictures.resize(count);
                                                          }});
  }
  if (!o.withMenu) e.world().destroy(*e.world().find("Canvas")->getComponent<GameMenuController>());
}

inline std::unique_ptr<testing::Headless> makeBoard(const BoardOptions& o = {}, testing::Headless::Options ho = {}) {
  ho.seed = o.seed;
  auto h = std::make_unique<testing::Headless>(ho);
  h->engine().scenes().add("Menu", [](Engine& e) { e.world().createObject("MenuMarker"); });
  h->prefs().setInt("GameSize", o.gameSize);
  h->loadScene("Game", [o](Engine& e) { buildBoardScene(e, o); });
  return h;
}

inline Main& mainOf(testing::Headless& h) { return *Main::instance(h.engine()); }

inline std::string text(testing::Headless& h, const std::string& name) {
  for (Text* t : h.world().findObjectsOfType<Text>())
    if (t->gameObject().name() == name) return t->text;
  return "<none>";
}

// Lays out the board from rows written top row first, 0 for empty.
inline void setBoard(Main& m, const std::vector<std::vector<int>>& rowsTopFirst) {
  int n = m.boardSide();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int v = rowsTopFirst.at(n - 1 - y).at(x);
      Plate* p = m.plateAt(x, y);
      if (v == 0)
        p->deleteNumber();
      else
        p->setNumber(v);
    }
}

inline void clearBoard(Main& m) {
  for (int x = 0; x < m.boardSide(); ++x)
    for (int y = 0; y < m.boardSide(); ++y) m.plateAt(x, y)->deleteNumber();
}

inline int countNumbers(Main& m) {
  int c = 0;
  for (int x = 0; x < m.boardSide(); ++x)
    for (int y = 0; y < m.boardSide(); ++y) c += m.plateAt(x, y)->empty ? 0 : 1;
  return c;
}

// A full board where no two neighbours are equal and nothing can move.
inline std::vector<std::vector<int>> blockedRows(int n) {
  std::vector<std::vector<int>> rows(n, std::vector<int>(n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) rows[y][x] = (x + y) % 2 == 0 ? 2 : 4;
  return rows;
}

}  // namespace board_test
}  // namespace twofold
