#include "platform/audio/audio.h"

#include "platform/engine.h"

namespace twofold {

void AudioSource::play() {
  if (!clip) return;
  AudioQueue& queue = engine().audio();
  if (queue.muted(bus)) return;
  if (!id_) id_ = queue.nextSourceId();
  queue.push({AudioQueue::Command::Kind::Play, clip, volume, loop, id_});
  queue.countPlay();
  ++playCount_;
  playing_ = loop;
}

void AudioSource::stop() {
  if (!playing_ || !id_) return;
  engine().audio().push({AudioQueue::Command::Kind::Stop, clip, volume, loop, id_});
  playing_ = false;
}

void AudioSource::onEnable() {
  if (playOnAwake && !playing_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace twofold
