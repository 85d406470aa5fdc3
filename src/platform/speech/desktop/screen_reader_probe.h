#pragma once
#include <string>

namespace twofold {

// Whether the desktop says a screen reader is running: the accessibility bus's property
// org.a11y.Status.ScreenReaderEnabled, read once at start over the session bus (libdbus).
// False, with `why` saying so, when there is no session bus or the bus has no accessibility
// service; it never starts one (no auto-start) and waits at most a fifth of a second.
bool screenReaderRunning(std::string* why = nullptr);

}  // namespace twofold
