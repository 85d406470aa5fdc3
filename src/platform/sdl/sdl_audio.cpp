#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <initializer_list>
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

bool SdlAudio::openDevice(Device& d, int frames, const std::string& name, std::string& error) {
  SDL_AudioSpec want{};
  want.freq = SoundMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = SoundMixer::kChannels;
  want.samples = static_cast<Uint16>(frames);
  want.callback = &SdlAudio::fill;
  want.userdata = &d;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer has one format.
  SDL_AudioSpec have{};
  unsigned id = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
  if (id == 0) {
    error = SDL_GetError();
    return false;
  }
  // The device opens paused, so its callback is not running yet.
  d.id = id;
  d.closing = false;
  d.asleep = false;
  d.quietBuffers = 0;
  d.mixer.setPaused(paused_);
  return true;
}

bool SdlAudio::open(std::string& error, Outputs outputs) {
  if (state_ == State::Open) return true;
  std::vector<AudioQueue::Command> waiting = std::exchange(waiting_, {});
  state_ = State::Off;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  outputs_ = std::move(outputs);
  clicks_.heard = outputs_.clicksHeard;
  musicDeviceFailed_ = false;
  if (!openDevice(clicks_, kClickFrames, outputs_.clicks, error)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_ = State::Open;
  for (const AudioQueue::Command& c : waiting) run(c);
  SDL_PauseAudioDevice(clicks_.id, 0);
  return true;
}

void SdlAudio::closeDevice(Device& d) {
  if (d.id == 0) return;
  {
    // A sleeping callback holds SDL's device lock, which closing takes: wake it for good first.
    Lock lock(d.mutex);
    d.closing = true;
  }
  d.woken.notify_all();
  SDL_CloseAudioDevice(d.id);  // waits for the callback to be done
  d.id = 0;
  d.mixer.stopAll();
}

void SdlAudio::close() {
  waiting_.clear();
  if (state_ != State::Open) {
    state_ = State::Off;
    return;
  }
  closeDevice(music_);
  closeDevice(clicks_);
  clips_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state_ = State::Off;
}

void SdlAudio::fill(void* device, unsigned char* stream, int len) {
  auto& d = *static_cast<Device*>(device);
  const int frameBytes = SoundMixer::kChannels * static_cast<int>(sizeof(float));
  std::unique_lock<std::mutex> lock(d.mutex);
  if (d.closing || !d.mixer.idle()) {
    d.quietBuffers = 0;
  } else if (d.quietBuffers < kQuietBuffers) {
    ++d.quietBuffers;
  } else {
#ifdef __EMSCRIPTEN__
    // This runs on the page's only thread, which must not wait: pausing leaves SDL a cheap fill
    // of silence until wake() lets the mixer run again.
    d.asleep = true;
    SDL_PauseAudioDevice(d.id, 1);
#else
    // Waiting here holds SDL's thread (and its device lock) until there is something to play,
    // so the process is not woken at the device's pace. The device runs dry meanwhile and
    // starts again with the first buffer it is given. wake() and close() end the wait.
    d.asleep = true;
    d.woken.wait(lock, [&] { return d.closing || !d.asleep; });
    d.asleep = false;
    d.quietBuffers = 0;
#endif
  }
  auto* out = reinterpret_cast<float*>(stream);
  d.mixer.mix(out, len / frameBytes);
  if (d.heard) d.heard(out, len / frameBytes);
}

bool SdlAudio::asleep() const {
  for (const Device* d : {&clicks_, &music_}) {
    if (d->id == 0) continue;
    Lock lock(d->mutex);
    if (!d->asleep) return false;
  }
  return true;
}

void SdlAudio::wake(Device& d) {
  {
    Lock lock(d.mutex);
    if (!d.asleep || d.mixer.idle()) return;
    d.asleep = false;
    d.quietBuffers = 0;
#ifdef __EMSCRIPTEN__
    SDL_PauseAudioDevice(d.id, 0);
#endif
  }
  d.woken.notify_all();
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
  for (Device* d : {&clicks_, &music_}) {
    if (d->id == 0) continue;
    {
      // Paused, the mixer is idle and the device goes to sleep on its own.
      Lock lock(d->mutex);
      d->mixer.setPaused(paused);
    }
    if (!paused) wake(*d);
  }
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
    for (Device* d : {&clicks_, &music_}) {
      Lock lock(d->mutex);
      d->mixer.stop(c.source);
    }
    return;
  }
  if (!c.clip) return;
  bool musicFree = false;
  {
    Device& m = musicDevice();
    Lock lock(m.mutex);
    musicFree = m.mixer.musicFree(c.source);
  }
  // Files are read and decoded here, with the callbacks free to run; only the hand-over is locked.
  if (c.loop && musicFree) {
    Clip* music = clip(c.clip->path);
    if (!music) return;
    std::string why;
    std::unique_ptr<SoundStream> stream = SoundStream::open(music->bytes, SoundMixer::kRate, why);
    if (!stream) return;
    if (music_.id == 0 && !musicDeviceFailed_) {
      if (openDevice(music_, kMusicFrames, outputs_.music, why)) {
        SDL_PauseAudioDevice(music_.id, 0);
      } else {
        musicDeviceFailed_ = true;
        std::fprintf(stderr, "twofold: the music shares the sounds' device: %s\n", why.c_str());
      }
    }
    Device& m = musicDevice();
    {
      Lock lock(m.mutex);
      m.mixer.playMusic(std::move(stream), c.volume, c.source);
    }
    wake(m);
    return;
  }
  std::shared_ptr<const Sound> sound = whole(c.clip->path);
  if (!sound) return;
  {
    Lock lock(clicks_.mutex);
    clicks_.mixer.playVoice(std::move(sound), c.volume, c.loop, c.source);  // every voice busy: this click is dropped
  }
  wake(clicks_);
}

}  // namespace twofold
