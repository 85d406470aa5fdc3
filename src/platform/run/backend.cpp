#include "platform/run/backend.h"

#include "platform/audio/audio.h"

namespace twofold {

void NullBackend::playAudio(AudioQueue& queue) { queue.take(); }

}  // namespace twofold
