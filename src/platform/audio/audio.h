#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace twofold {

struct AudioClip {
  std::string name;       // resource path, e.g. "Sounds/click_1"
  std::string path;       // file on disk
  bool arriving = false;  // the file was still on its way when the clip was asked for
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Which switch silences a source: the music, or every other sound.
enum class AudioBus { Effects, Music };

// What the game asked the speakers to do this frame; the backend plays it, headless drops it.
class AudioQueue {
 public:
  // A muted bus takes no new plays; stopping what already plays is the caller's.
  void setMuted(AudioBus bus, bool muted) { muted_[static_cast<int>(bus)] = muted; }
  bool muted(AudioBus bus) const { return muted_[static_cast<int>(bus)]; }

  struct Command {
    enum class Kind { Play, Stop } kind;
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    unsigned long long source = 0;
  };
  void push(Command c) { commands_.push_back(std::move(c)); }
  // What the speakers can play now. A clip still arriving is not handed on before its file is
  // there: a loop waits for it (and starts once it is in), a single play is dropped.
  std::vector<Command> take();
  // Whether a loop is waiting for its clip to arrive.
  bool waiting() const { return !waiting_.empty(); }
  const std::vector<Command>& pending() const { return commands_; }
  unsigned long long nextSourceId() { return ++lastSource_; }
  long long plays() const { return plays_; }
  void countPlay() { ++plays_; }

 private:
  std::vector<Command> commands_;
  std::vector<Command> waiting_;  // loops whose clip has not arrived yet
  unsigned long long lastSource_ = 0;
  long long plays_ = 0;
  bool muted_[2] = {false, false};
};

// Plays a clip from this object.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  AudioBus bus = AudioBus::Effects;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;

 private:
  unsigned long long id_ = 0;
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace twofold
