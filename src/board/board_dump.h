#pragma once
#include "platform/storage/json.h"

namespace twofold {

class Engine;

// The main board's state for the automation dump and trace: `board` ({size, cells: columns x
// of rows y, 0 for empty}), `score`, `gamePlayed`, `gameOver`. Null members when no board is up.
Json dumpMainBoard(Engine& engine);

}  // namespace twofold
