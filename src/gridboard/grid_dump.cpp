#include "gridboard/grid_dump.h"

#include <cmath>

#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "gridboard/tiles_controller.h"
#include "platform/automation/state_dump.h"
#include "platform/engine.h"

namespace twofold {

// Cells are read from where the tiles stand, not from the physics probe, so a dump shows the
// board as it is even if the colliders disagree.
Json dumpGridBoards(Engine& engine) {
  GridManager* grid = engine.world().findObjectOfType<GridManager>();
  TilesController* fixed = engine.world().findObjectOfType<TilesController>();
  if (!grid && !fixed) return nullptr;
  Json out = Json::object();
  if (grid) {
    Json cells = Json::array();
    for (int y = 0; y < GridManager::rows; ++y) cells.push_back(Json::array({0, 0, 0, 0}));
    int stray = 0;
    for (const auto& ref : grid->tileObjects()) {
      GameObject* go = ref.get();
      Tile* tile = go ? go->getComponent<Tile>() : nullptr;
      if (!tile) continue;
      glm::vec3 p = go->transform().position();
      glm::vec2 g = GridManager::WorldToGridPoint(p.x, p.y);
      int x = static_cast<int>(std::lround(g.x)), y = static_cast<int>(std::lround(g.y));
      if (x < 0 || y < 0 || x >= GridManager::cols || y >= GridManager::rows || cells[y][x] != 0)
        ++stray;
      else
        cells[y][x] = tile->value;
    }
    out["cells"] = std::move(cells);  // rows top to bottom, columns left to right
    out["tiles"] = grid->tileObjects().size();
    out["stray"] = stray;  // tiles off the grid or sharing a cell: always 0 in play
    out["points"] = grid->points();
    out["state"] = stateName(grid->state());
    // The play area inside the walls, as the screen shows it.
    const float half = (GridManager::cols - 1) * 0.5f * GridManager::spaceBetweenTiles + GridManager::halfTileWidth +
                       GridManager::borderOffset;
    out["rect"] = screenRectOf(engine, glm::vec3(0.0f), {half, 0.0f, 0.0f}, {0.0f, half, 0.0f});
  } else {
    out["cells"] = nullptr;
  }
  // A board that never became active has no cells yet.
  out["GridElements"] = fixed ? Json(fixed->GridElements) : Json(nullptr);
  return out;
}

}  // namespace twofold
