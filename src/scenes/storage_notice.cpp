/*
 * Starts a routine that waits out `seconds`, then deactivates the whole object, not just this
 * component.
 */
#include "scenes/storage_notice.h"

#include "platform/core/game_object.h"

namespace twofold {

void StorageNotice::start() { startRoutine(hideLater()); }

Routine StorageNotice::hideLater() {
  co_await waitSeconds(seconds);
  gameObject().setActive(false);
}

}  // namespace twofold
