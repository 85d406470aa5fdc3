/*
 * Carries play and stop requests from AudioSource components to whoever calls AudioQueue::take.
 * Sources append commands during the frame, and take hands over the ones that can start now,
 * holding back loops whose file is still arriving. A source gets its id on its first play and
 * keeps it, which lets a later stop find its waiting loop.
 */
#include "platform/audio/audio.h"

#include <filesystem>
#include <system_error>

#include "platform/engine.h"

namespace twofold {

std::vector<AudioQueue::Command> AudioQueue::take() {
  // Waiting loops go in ahead of the new commands, so they are tried again first and a Stop from
  // this frame can still cancel them.
  std::vector<Command> commands = std::exchange(waiting_, {});
  for (Command& c : commands_) commands.push_back(std::move(c));
  commands_.clear();
  std::vector<Command> ready;
  for (Command& c : commands) {
    if (c.kind == Command::Kind::Stop) {
      // Stopped before it could start: it never will.
      std::erase_if(waiting_, [&](const Command& w) { return w.source == c.source; });
    } else if (c.clip && c.clip->arriving) {
      std::error_code ec;
      if (!std::filesystem::exists(c.clip->path, ec)) {
        if (c.loop) waiting_.push_back(std::move(c));
        continue;
      }
    }
    ready.push_back(std::move(c));
  }
  return ready;
}

void AudioSource::play() {
  if (!clip) return;
  AudioQueue& queue = engine().audio();
  if (queue.muted(bus)) return;
  if (!id_) id_ = queue.nextSourceId();
  queue.push({AudioQueue::Command::Kind::Play, clip, volume, loop, id_});
  queue.countPlay();
  ++playCount_;
  // A single play does not count as playing, so stop() sends nothing for it.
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
