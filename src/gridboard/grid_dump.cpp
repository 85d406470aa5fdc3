#include "gridboard/grid_dump.h"

// Placeholder until the grid board lands.
namespace twofold {

Json dumpGridBoards(Engine&) { return nullptr; }

}  // namespace twofold
