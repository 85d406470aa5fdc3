// The floor for the idle and start-up figures: the least a program showing the same screen can
// do. It opens the window and renderer the game opens, draws the game's picture (a PNG made
// beforehand) once, then sleeps in SDL_WaitEvent, drawing again only when the window asks.
// Given a music file and a buffer length, it also loops that music on one audio device with
// buffers that long, decoding as it plays: the least a screen with music can do.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/sdl/sound_mixer.h"
#include "platform/sdl/sound_stream.h"

namespace {

void loop(void* stream, unsigned char* out, int len) {
  auto& music = *static_cast<twofold::SoundStream*>(stream);
  auto* o = reinterpret_cast<float*>(out);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  if (music.channels() == 2) {
    music.read(o, frames, true);
    return;
  }
  // A mono file is read into the buffer's first half and spread over both channels in place.
  int got = music.read(o, frames, true);
  std::memset(o + 2 * got, 0, static_cast<size_t>(frames - got) * 2 * sizeof(float));
  for (int i = got - 1; i >= 0; --i) o[2 * i] = o[2 * i + 1] = o[i];
}

void draw(SDL_Renderer* renderer, SDL_Texture* picture) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, picture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: floor_window <width> <height> <picture.png> [<music.ogg> <buffer frames>]\n");
    return 2;
  }
  int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (argc == 6 ? SDL_INIT_AUDIO : 0)) != 0) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  std::unique_ptr<twofold::SoundStream> music;
  if (argc == 6) {
    std::string why;
    music = twofold::SoundStream::open(twofold::SoundStream::readFile(argv[4], why), twofold::SoundMixer::kRate, why);
    if (!music) {
      std::fprintf(stderr, "floor_window: no music: %s\n", why.c_str());
      return 1;
    }
    SDL_AudioSpec want{};
    want.freq = twofold::SoundMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::atoi(argv[5]));
    want.callback = &loop;
    want.userdata = music.get();
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
      std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
      return 1;
    }
    SDL_PauseAudioDevice(device, 0);
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* window = SDL_CreateWindow("Twofold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* picture = renderer ? IMG_LoadTexture(renderer, argv[3]) : nullptr;
  if (!picture) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  draw(renderer, picture);
  for (SDL_Event e; SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      draw(renderer, picture);
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
  return 0;
}
