#pragma once
#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace twofold {

class AudioQueue;

// Sound through SDL2_mixer: a looping clip plays as the music stream (or on a looping channel
// when the music is taken), one-shots on free channels; a stop finds what its source started.
class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when there is no sound device; the game then plays silently.
  bool open(std::string& error);
  void close();
  bool isOpen() const { return open_; }
  void play(AudioQueue& queue);
  // Holds the whole output (music, sounds and the mixing itself) while the app is hidden.
  void setPaused(bool paused);

 private:
  Mix_Chunk* chunk(const std::string& path);
  Mix_Music* music(const std::string& path);

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> musics_;
  std::map<int, unsigned long long> channelSource_;
  unsigned long long musicSource_ = 0;
};

}  // namespace twofold
