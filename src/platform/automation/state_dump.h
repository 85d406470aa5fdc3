#pragma once
#include <glm/glm.hpp>

#include "platform/storage/json.h"

namespace twofold {

class Engine;

// The engine's share of the automation dump: `scene`, `frame`, `time`, `labels` (path of every
// visible text label to its text), `buttons` (path of every visible button to interactable) and
// `prefs` (every store key with its value). Boards add their own members beside these.
// With `withLayout`, also `layout`: every visible UI element in draw order (last on top) with
// its path, its screen rectangle [left, top, width, height] in pixels from the top-left as in a
// screenshot, and what it is: `image` (colour, whether it takes the pointer), `text` (text,
// colour), `button` (interactable, and `reachable`: a press at its centre lands on it).
Json dumpEngineState(Engine& engine, bool withLayout = false);

// Where a flat world rectangle (centre, and half its extent along two axes) shows through the
// scene's "Main Camera": [left, top, width, height] in screenshot pixels; null without a camera.
Json screenRectOf(Engine& engine, glm::vec3 centre, glm::vec3 halfA, glm::vec3 halfB);

}  // namespace twofold
