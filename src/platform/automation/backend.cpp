/*
 * Drains the audio queue and plays nothing, so commands don't pile up.
 */
#include "platform/automation/backend.h"

#include "platform/audio/audio.h"

namespace twofold {

void NullBackend::playAudio(AudioQueue& queue) { queue.take(); }

}  // namespace twofold
