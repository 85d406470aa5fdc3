#pragma once
#include <array>
#include <memory>

#include "platform/sdl/sound_stream.h"

namespace twofold {

// Mixes what plays into the output buffer: one-shots (and looping clips) on a fixed set of voices,
// and one music stream decoded as it plays. Knows no device: the caller guards it from the thread
// that asks for output.
class SoundMixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;  // the output is interleaved stereo float
  static constexpr int kVoices = 16;

  // False when every voice is busy: the new sound is dropped, the ones playing go on.
  bool playVoice(std::shared_ptr<const Sound> sound, float volume, bool loop, unsigned long long source);
  // Takes the music over from whatever played there, looping until stopped.
  void playMusic(std::unique_ptr<SoundStream> stream, float volume, unsigned long long source);
  // Whether a looping clip from `source` may take the music: nothing plays there, or its own does.
  bool musicFree(unsigned long long source) const;
  // Stops the music and every voice that `source` started.
  void stop(unsigned long long source);
  void stopAll();
  // Paused, the output is silence and nothing moves on.
  void setPaused(bool paused) { paused_ = paused; }
  int voicesBusy() const;
  bool musicPlaying() const { return music_.stream != nullptr; }
  // Nothing would be heard: paused, or no voice and no music. The device may then sleep.
  bool idle() const { return paused_ || (!music_.stream && voicesBusy() == 0); }

  // Fills `frames` stereo frames.
  void mix(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const Sound> sound;  // null when free
    size_t at = 0;
    float volume = 1.0f;
    bool loop = false;
    unsigned long long source = 0;
  };
  struct Music {
    std::unique_ptr<SoundStream> stream;
    float volume = 1.0f;
    unsigned long long source = 0;
  };
  void mixVoice(Voice& v, float* out, int frames);
  void mixMusic(float* out, int frames);

  std::array<Voice, kVoices> voices_;
  Music music_;
  bool paused_ = false;
};

}  // namespace twofold
