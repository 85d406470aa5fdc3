#pragma once
#include "platform/storage/json.h"

namespace twofold {

class Engine;

// The grid board's state for the automation dump and trace: the `grid` member (the 4x4 values
// by cell, read from tile positions, and the fixed board's `GridElements`); null when absent.
Json dumpGridBoards(Engine& engine);

}  // namespace twofold
