#pragma once
#include <functional>

#include "access/words.h"

namespace twofold {

class Engine;

// The read commands on the announcer, over whichever board the scene has: "readBoard",
// "readRow" and "readColumn" (a number from the top or the left), "readScore", "readFree".
// `rows` is empty when there is no board to read (its owner is gone); `best` below 0 means the
// board keeps no best score. The keys that run them are the scenes' input rules
// (src/scenes/scene_input.h).
struct BoardReading {
  std::function<words::Rows()> rows;
  std::function<int()> score;
  std::function<int()> best;
};
void setReadCommands(Engine& engine, BoardReading reading);
void removeReadCommands(Engine& engine);

}  // namespace twofold
