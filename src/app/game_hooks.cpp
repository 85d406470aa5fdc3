#include "app/game_hooks.h"

#include "board/board_dump.h"
#include "gridboard/grid_dump.h"
#include "scenes/scene_list.h"

namespace twofold {

Session::Hooks gameHooks() {
  Session::Hooks hooks;
  hooks.registerScenes = registerScenes;
  hooks.addToDump = [](Engine& engine, Json& out) {
    Json board = dumpMainBoard(engine);
    for (auto it = board.begin(); it != board.end(); ++it) out[it.key()] = it.value();
    out["grid"] = dumpGridBoards(engine);
  };
  return hooks;
}

}  // namespace twofold
