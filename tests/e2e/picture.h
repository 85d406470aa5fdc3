#pragma once
// A screenshot read back for analysis: its pixels as RGBA bytes, whatever format it was saved in.
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>

namespace e2e {

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded) s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(s); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // The colour at (x, y), y down, as bytes.
  std::array<int, 3> at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // The same as fractions of 1.
  std::array<float, 3> colourAt(int x, int y) const {
    std::array<int, 3> c = at(x, y);
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
  }
};

}  // namespace e2e
