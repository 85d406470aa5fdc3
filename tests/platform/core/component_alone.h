#pragma once
#include "platform/core/component.h"

namespace twofold::testing {

// A component known to a file that sees component.h and nothing else of the engine.
struct Probe : Component {
  int mark = 0;
};

// The Probe beside `c` on its object, looked up in that file.
Probe* probeBeside(const Component& c);

}  // namespace twofold::testing
