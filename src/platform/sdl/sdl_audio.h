#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/sdl/sound_mixer.h"

namespace twofold {

// Sound through SDL's own audio device: a looping clip plays as the music stream (or on a looping
// voice when the music is taken), one-shots on free voices; a stop finds what its source started.
// Until the device is opened, what the game plays waits, so opening it later loses nothing.
// With nothing to play the device sleeps: a few buffers of silence after the last sound, then its
// thread waits until the next play (in the browser, where the device runs on the page's own
// thread, it is paused instead), so a still screen is not woken tens of times a second.
class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when there is no sound device; the game then plays silently.
  bool open(std::string& error);
  void close();
  bool isOpen() const { return state_ == State::Open; }
  // Not yet opened: plays are kept for when it is.
  bool waitingToOpen() const { return state_ == State::Waiting; }
  void play(AudioQueue& queue);
  // Holds the whole output (music, sounds and the mixing itself) while the app is hidden.
  void setPaused(bool paused);
  // Whether the device has gone to sleep for want of anything to play.
  bool asleep() const;

 private:
  enum class State { Waiting, Open, Off };
  struct Clip {
    SoundBytes bytes;                    // null when the file is missing or no Ogg Vorbis
    std::shared_ptr<const Sound> whole;  // decoded at its first play on a voice
  };
  Clip* clip(const std::string& path);
  std::shared_ptr<const Sound> whole(const std::string& path);
  void run(const AudioQueue::Command& c);
  // Wakes the device when the mixer has something to play again.
  void wake();
  static void fill(void* self, unsigned char* stream, int len);

  State state_ = State::Waiting;
  unsigned device_ = 0;
  bool paused_ = false;
  // Guards the mixer and the sleep between this thread and the device's. SDL's own device lock
  // cannot be used: the device's thread holds it for as long as it sleeps in the callback.
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  bool closing_ = false;
  bool asleep_ = false;
  int quietBuffers_ = 0;  // buffers of silence given since the last sound
  SoundMixer mixer_;
  std::map<std::string, Clip> clips_;
  std::vector<AudioQueue::Command> waiting_;
};

}  // namespace twofold
