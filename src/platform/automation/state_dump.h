#pragma once
#include "platform/storage/json.h"

namespace twofold {

class Engine;

// The engine's share of the automation dump: `scene`, `frame`, `time`, `labels` (path of every
// visible text label to its text), `buttons` (path of every visible button to interactable) and
// `prefs` (every store key with its value). Boards add their own members beside these.
Json dumpEngineState(Engine& engine);

}  // namespace twofold
