/*
 * start hands the coroutine to startRoutine and keeps no handle to it.
 */
#include "input/swipe_detector2.h"

namespace twofold {

void SwipeDetector2::start() { startRoutine(checkHorizontalSwipes()); }

Routine SwipeDetector2::checkHorizontalSwipes() { co_await waitFrame(); }

}  // namespace twofold
