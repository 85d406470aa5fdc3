#pragma once
#ifdef __EMSCRIPTEN__
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/sdl/sound_stream.h"

namespace twofold {

// Sound in the browser through Web Audio, so none of it runs on the page's thread: each clip is
// decoded once by the browser (Ogg Vorbis read by our own decoder where the browser cannot) into
// a buffer that a source node plays, looping for the music, once for a click. The same
// commands as SdlAudio, which the desktop uses; nothing mixes here.
class WebAudio {
 public:
  WebAudio() = default;
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // False when the browser has no Web Audio; the game then plays silently.
  bool open(std::string& error);
  void close();
  bool isOpen() const { return state_ == State::Open; }
  // Not yet opened: plays are kept for when it is.
  bool waitingToOpen() const { return state_ == State::Waiting; }
  void play(AudioQueue& queue);
  // Holds every sound (the audio context is suspended) while the page is hidden.
  void setPaused(bool paused);

  // The browser could not decode clip `id`: our decoder hands it the samples instead.
  void decodeHere(int id);

 private:
  enum class State { Waiting, Open, Off };
  // The clip's number on the page's side; -1 when its file cannot be read.
  int clip(const std::string& path);
  void run(const AudioQueue::Command& c);

  State state_ = State::Waiting;
  bool paused_ = false;
  std::map<std::string, int> clips_;
  std::vector<SoundBytes> bytes_;  // by clip number, kept for our decoder until the browser's is done
  std::vector<std::string> paths_;
  std::vector<AudioQueue::Command> waiting_;
};

}  // namespace twofold
#endif
