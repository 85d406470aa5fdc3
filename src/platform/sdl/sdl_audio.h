#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/sdl/sound_mixer.h"

namespace twofold {

// Sound through SDL's own audio devices: a looping clip plays as the music stream (or on a looping
// voice when the music is taken), one-shots on free voices; a stop finds what its source started.
// Until the device is opened, what the game plays waits, so opening it later loses nothing.
// Clicks and music go to devices of their own, which the system mixes: clicks to one with short
// buffers, so a click starts at once, the music to one with long buffers, opened at the music's
// first play, so music alone wakes the process a few times a second rather than tens. (Where a
// second device cannot be opened the music shares the clicks' one, as it is told in the log.)
// With nothing to play a device sleeps: a few buffers of silence after the last sound, then its
// thread waits until the next play (in the browser, where the device runs on the page's own
// thread, it is paused instead), so a still screen is not woken tens of times a second.
class SdlAudio {
 public:
  // Where the output goes: SDL's device names (empty for the system's default), and a listener
  // given each buffer of the clicks' device as it leaves (on the device's thread), for measuring.
  struct Outputs {
    std::string clicks;
    std::string music;
    std::function<void(const float* frames, int count)> clicksHeard;
  };
  static constexpr int kClickFrames = 1024;  // per buffer: about 23 ms
  static constexpr int kMusicFrames = 8192;  // about 186 ms

  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when there is no sound device; the game then plays silently.
  bool open(std::string& error, Outputs outputs = {});
  void close();
  bool isOpen() const { return state_ == State::Open; }
  // Not yet opened: plays are kept for when it is.
  bool waitingToOpen() const { return state_ == State::Waiting; }
  void play(AudioQueue& queue);
  // Holds the whole output (music, sounds and the mixing itself) while the app is hidden.
  void setPaused(bool paused);
  // Whether every open device has gone to sleep for want of anything to play.
  bool asleep() const;
  // Whether the music has a device of its own (it is opened at the music's first play).
  bool musicApart() const { return music_.id != 0; }

 private:
  enum class State { Waiting, Open, Off };
  struct Clip {
    SoundBytes bytes;                    // null when the file is missing or no Ogg Vorbis
    std::shared_ptr<const Sound> whole;  // decoded at its first play on a voice
  };
  // One open SDL device and what it mixes.
  struct Device {
    unsigned id = 0;
    // Guards the mixer and the sleep between this thread and the device's. SDL's own device lock
    // cannot be used: the device's thread holds it for as long as it sleeps in the callback.
    mutable std::mutex mutex;
    std::condition_variable woken;
    bool closing = false;
    bool asleep = false;
    int quietBuffers = 0;  // buffers of silence given since the last sound
    SoundMixer mixer;
    std::function<void(const float*, int)> heard;
  };
  bool openDevice(Device& d, int frames, const std::string& name, std::string& error);
  void closeDevice(Device& d);
  // Where the music plays: its own device once open, else the clicks'.
  Device& musicDevice() { return music_.id ? music_ : clicks_; }
  Clip* clip(const std::string& path);
  std::shared_ptr<const Sound> whole(const std::string& path);
  void run(const AudioQueue::Command& c);
  // Wakes the device when its mixer has something to play again.
  static void wake(Device& d);
  static void fill(void* device, unsigned char* stream, int len);

  State state_ = State::Waiting;
  bool paused_ = false;
  Outputs outputs_;
  bool musicDeviceFailed_ = false;
  Device clicks_;
  Device music_;
  std::map<std::string, Clip> clips_;
  std::vector<AudioQueue::Command> waiting_;
};

}  // namespace twofold
