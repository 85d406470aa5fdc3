#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio.h"

namespace twofold {

namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open(std::string& error) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  return true;
}

void SdlAudio::close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [p, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  for (auto& [p, m] : musics_)
    if (m) Mix_FreeMusic(m);
  chunks_.clear();
  musics_.clear();
  channelSource_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) std::fprintf(stderr, "twofold: cannot load sound '%s': %s\n", path.c_str(), Mix_GetError());
  return chunks_[path] = c;
}

Mix_Music* SdlAudio::music(const std::string& path) {
  auto it = musics_.find(path);
  if (it != musics_.end()) return it->second;
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) std::fprintf(stderr, "twofold: cannot load music '%s': %s\n", path.c_str(), Mix_GetError());
  return musics_[path] = m;
}

void SdlAudio::setPaused(bool paused) {
  if (open_) SDL_PauseAudio(paused ? 1 : 0);
}

void SdlAudio::play(AudioQueue& queue) {
  std::vector<AudioQueue::Command> commands = queue.take();
  if (!open_) return;
  for (const AudioQueue::Command& c : commands) {
    if (c.kind == AudioQueue::Command::Kind::Stop) {
      if (c.source && c.source == musicSource_) {
        Mix_HaltMusic();
        musicSource_ = 0;
      }
      for (auto it = channelSource_.begin(); it != channelSource_.end();) {
        if (it->second == c.source) {
          Mix_HaltChannel(it->first);
          it = channelSource_.erase(it);
        } else {
          ++it;
        }
      }
      continue;
    }
    if (!c.clip) continue;
    bool musicFree = musicSource_ == 0 || musicSource_ == c.source || !Mix_PlayingMusic();
    if (c.loop && musicFree) {
      if (Mix_Music* m = music(c.clip->path)) {
        Mix_VolumeMusic(mixVolume(c.volume));
        if (Mix_PlayMusic(m, -1) == 0) musicSource_ = c.source;
      }
      continue;
    }
    Mix_Chunk* ch = chunk(c.clip->path);
    if (!ch) continue;
    int channel = Mix_PlayChannel(-1, ch, c.loop ? -1 : 0);
    if (channel < 0) continue;  // every channel busy: this click is dropped
    Mix_Volume(channel, mixVolume(c.volume));
    channelSource_[channel] = c.source;
  }
}

}  // namespace twofold
