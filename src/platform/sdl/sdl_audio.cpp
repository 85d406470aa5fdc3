#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace twofold {

namespace {

void logCannotLoad(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "twofold: cannot load sound '%s': %s\n", path.c_str(), why.c_str());
}

using Lock = std::lock_guard<std::mutex>;

// Silence given after the last sound before the device sleeps: the sound's tail has then left
// the device's own queue, so what it plays when it runs dry is silence.
constexpr int kQuietBuffers = 2;

}  // namespace

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open(std::string& error) {
  if (state_ == State::Open) return true;
  std::vector<AudioQueue::Command> waiting = std::exchange(waiting_, {});
  state_ = State::Off;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SoundMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = SoundMixer::kChannels;
  want.samples = 1024;
  want.callback = &SdlAudio::fill;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer has one format.
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_ = State::Open;
  closing_ = false;
  asleep_ = false;
  quietBuffers_ = 0;
  mixer_.setPaused(paused_);  // the device opens paused, so its callback is not running yet
  for (const AudioQueue::Command& c : waiting) run(c);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  waiting_.clear();
  if (state_ != State::Open) {
    state_ = State::Off;
    return;
  }
  {
    // A sleeping callback holds SDL's device lock, which closing takes: wake it for good first.
    Lock lock(mutex_);
    closing_ = true;
  }
  woken_.notify_all();
  SDL_CloseAudioDevice(device_);  // waits for the callback to be done
  device_ = 0;
  mixer_.stopAll();
  clips_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state_ = State::Off;
}

void SdlAudio::fill(void* self, unsigned char* stream, int len) {
  auto& audio = *static_cast<SdlAudio*>(self);
  const int frameBytes = SoundMixer::kChannels * static_cast<int>(sizeof(float));
  std::unique_lock<std::mutex> lock(audio.mutex_);
  if (audio.closing_ || !audio.mixer_.idle()) {
    audio.quietBuffers_ = 0;
  } else if (audio.quietBuffers_ < kQuietBuffers) {
    ++audio.quietBuffers_;
  } else {
#ifdef __EMSCRIPTEN__
    // This runs on the page's only thread, which must not wait: pausing leaves SDL a cheap fill
    // of silence until wake() lets the mixer run again.
    audio.asleep_ = true;
    SDL_PauseAudioDevice(audio.device_, 1);
#else
    // Waiting here holds SDL's thread (and its device lock) until there is something to play,
    // so the process is not woken at the device's pace. The device runs dry meanwhile and
    // starts again with the first buffer it is given. wake() and close() end the wait.
    audio.asleep_ = true;
    audio.woken_.wait(lock, [&] { return audio.closing_ || !audio.asleep_; });
    audio.asleep_ = false;
    audio.quietBuffers_ = 0;
#endif
  }
  audio.mixer_.mix(reinterpret_cast<float*>(stream), len / frameBytes);
}

bool SdlAudio::asleep() const {
  Lock lock(mutex_);
  return asleep_;
}

void SdlAudio::wake() {
  {
    Lock lock(mutex_);
    if (!asleep_ || mixer_.idle()) return;
    asleep_ = false;
    quietBuffers_ = 0;
#ifdef __EMSCRIPTEN__
    SDL_PauseAudioDevice(device_, 0);
#endif
  }
  woken_.notify_all();
}

SdlAudio::Clip* SdlAudio::clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second.bytes ? &it->second : nullptr;
  Clip& c = clips_[path];
  std::string why;
  SoundBytes bytes = SoundStream::readFile(path, why);
  // Opening a stream reads the headers: a file that is not Ogg Vorbis is told of now, once.
  if (bytes && SoundStream::open(bytes, SoundMixer::kRate, why)) c.bytes = std::move(bytes);
  if (!c.bytes) logCannotLoad(path, why);
  return c.bytes ? &c : nullptr;
}

std::shared_ptr<const Sound> SdlAudio::whole(const std::string& path) {
  Clip* c = clip(path);
  if (!c) return nullptr;
  if (!c->whole) {
    std::string why;
    c->whole = SoundStream::decodeWhole(c->bytes, SoundMixer::kRate, why);
    if (!c->whole) {
      logCannotLoad(path, why);
      c->bytes = nullptr;  // and never tried again
    }
  }
  return c->whole;
}

void SdlAudio::setPaused(bool paused) {
  paused_ = paused;
  if (state_ != State::Open) return;
  {
    // Paused, the mixer is idle and the device goes to sleep on its own.
    Lock lock(mutex_);
    mixer_.setPaused(paused);
  }
  if (!paused) wake();
}

void SdlAudio::play(AudioQueue& queue) {
  std::vector<AudioQueue::Command> commands = queue.take();
  if (state_ == State::Waiting) {
    for (AudioQueue::Command& c : commands) waiting_.push_back(std::move(c));
    return;
  }
  if (state_ != State::Open) return;
  for (const AudioQueue::Command& c : commands) run(c);
}

void SdlAudio::run(const AudioQueue::Command& c) {
  if (c.kind == AudioQueue::Command::Kind::Stop) {
    Lock lock(mutex_);
    mixer_.stop(c.source);
    return;
  }
  if (!c.clip) return;
  bool musicFree = false;
  {
    Lock lock(mutex_);
    musicFree = mixer_.musicFree(c.source);
  }
  // Files are read and decoded here, with the callback free to run; only the hand-over is locked.
  if (c.loop && musicFree) {
    Clip* music = clip(c.clip->path);
    if (!music) return;
    std::string why;
    std::unique_ptr<SoundStream> stream = SoundStream::open(music->bytes, SoundMixer::kRate, why);
    if (!stream) return;
    {
      Lock lock(mutex_);
      mixer_.playMusic(std::move(stream), c.volume, c.source);
    }
    wake();
    return;
  }
  std::shared_ptr<const Sound> sound = whole(c.clip->path);
  if (!sound) return;
  {
    Lock lock(mutex_);
    mixer_.playVoice(std::move(sound), c.volume, c.loop, c.source);  // every voice busy: this click is dropped
  }
  wake();
}

}  // namespace twofold
