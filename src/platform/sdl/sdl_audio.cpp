#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

namespace twofold {

namespace {

void logCannotLoad(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "twofold: cannot load sound '%s': %s\n", path.c_str(), why.c_str());
}

// Holds the device's callback off while the mixer changes (on the browser, where the callback
// runs on this same thread, a no-op).
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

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
  mixer_.setPaused(paused_);  // the device opens paused, so its callback is not running yet
  for (const AudioQueue::Command& c : waiting) run(c);
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
  return true;
}

void SdlAudio::close() {
  waiting_.clear();
  if (state_ != State::Open) {
    state_ = State::Off;
    return;
  }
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
  audio.mixer_.mix(reinterpret_cast<float*>(stream), len / frameBytes);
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
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  DeviceLock lock(device_);
  mixer_.setPaused(paused);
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
    DeviceLock lock(device_);
    mixer_.stop(c.source);
    return;
  }
  if (!c.clip) return;
  bool musicFree = false;
  {
    DeviceLock lock(device_);
    musicFree = mixer_.musicFree(c.source);
  }
  // Files are read and decoded here, with the callback free to run; only the hand-over is locked.
  if (c.loop && musicFree) {
    Clip* music = clip(c.clip->path);
    if (!music) return;
    std::string why;
    std::unique_ptr<SoundStream> stream = SoundStream::open(music->bytes, SoundMixer::kRate, why);
    if (!stream) return;
    DeviceLock lock(device_);
    mixer_.playMusic(std::move(stream), c.volume, c.source);
    return;
  }
  std::shared_ptr<const Sound> sound = whole(c.clip->path);
  if (!sound) return;
  DeviceLock lock(device_);
  mixer_.playVoice(std::move(sound), c.volume, c.loop, c.source);  // every voice busy: this click is dropped
}

}  // namespace twofold
