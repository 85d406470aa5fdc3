/*
 * Supplies the session with this game's scene registration and with a callback that adds both
 * boards to a state dump. The callback runs against a live engine: main board first, then the grid
 * board with its picture's screen rectangle.
 */
#include "app/game_hooks.h"

#include "board/board_dump.h"
#include "gridboard/grid_dump.h"
#include "platform/automation/state_dump.h"
#include "platform/render/renderers.h"
#include "scenes/scene_list.h"

namespace twofold {

Session::Hooks gameHooks() {
  Session::Hooks hooks;
  hooks.registerScenes = registerScenes;
  hooks.addToDump = [](Engine& engine, Json& out) {
    Json board = dumpMainBoard(engine);
    // Copied member by member, so `board`, `score` and the rest land at the top level and members
    // already in `out` survive.
    for (auto it = board.begin(); it != board.end(); ++it) out[it.key()] = it.value();
    out["grid"] = dumpGridBoards(engine);
    // The grid board's picture, which frames the walls: clipped means the board looks cut off.
    GameObject* picture = engine.world().find("GridBoardBackground");
    auto* sprite = picture ? picture->getComponent<SpriteRenderer>() : nullptr;
    // Guarded so that a grid value that is not an object stays exactly as it was dumped.
    if (out["grid"].is_object() && sprite && sprite->sprite) {
      const glm::vec2 half = sprite->sprite->worldSize() * glm::vec2(picture->transform().lossyScale()) * 0.5f;
      out["grid"]["picture"] =
          screenRectOf(engine, picture->transform().position(), {half.x, 0.0f, 0.0f}, {0.0f, half.y, 0.0f});
    }
  };
  return hooks;
}

}  // namespace twofold
