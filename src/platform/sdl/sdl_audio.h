#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/sdl/sound_mixer.h"

namespace twofold {

// Sound through SDL's own audio device: a looping clip plays as the music stream (or on a looping
// voice when the music is taken), one-shots on free voices; a stop finds what its source started.
// Until the device is opened, what the game plays waits, so opening it later loses nothing.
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

 private:
  enum class State { Waiting, Open, Off };
  struct Clip {
    SoundBytes bytes;                    // null when the file is missing or no Ogg Vorbis
    std::shared_ptr<const Sound> whole;  // decoded at its first play on a voice
  };
  Clip* clip(const std::string& path);
  std::shared_ptr<const Sound> whole(const std::string& path);
  void run(const AudioQueue::Command& c);
  static void fill(void* self, unsigned char* stream, int len);

  State state_ = State::Waiting;
  unsigned device_ = 0;
  bool paused_ = false;
  SoundMixer mixer_;
  std::map<std::string, Clip> clips_;
  std::vector<AudioQueue::Command> waiting_;
};

}  // namespace twofold
