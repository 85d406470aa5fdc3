#pragma once
#include "platform/run/session.h"

namespace twofold {

// What a session needs to know of this game: its scenes, and its boards' members of the dump.
// Shared by the desktop program and the browser's entry point.
Session::Hooks gameHooks();

}  // namespace twofold
