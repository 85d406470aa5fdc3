// The first frame of a long wrapped text (a name far longer than any skin's, as a damaged or
// planted store could hold), drawn with SDL's software renderer into a 540x960 surface, at
// 4k, 16k and 64k characters: the time should grow with the length, not with its square. The
// floor is SDL_ttf measuring the same text once on one line, the least any layout must do.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/sdl/sdl_renderer.h"

int main() {
  using namespace twofold;
  using Clock = std::chrono::steady_clock;
  const int w = 540, h = 960;
  if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
  const std::filesystem::path fontFile = std::filesystem::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 40);
  if (!surface || !sdl || !font) return 1;
  std::printf("%8s %14s %14s %8s\n", "chars", "ours ms", "floor ms", "ratio");
  for (size_t n : {4096u, 16384u, 65536u}) {
    std::string text;
    while (text.size() < n) text += "Twofold skin ";
    text.resize(n);
    DrawList list;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text;
    item.fontSize = 40.0f;
    item.corners[0] = {70, 400};
    item.corners[1] = {470, 400};
    item.corners[2] = {470, 460};
    item.corners[3] = {70, 460};
    list.items.push_back(item);
    double ours = 0;
    {
      SdlRenderer painter(sdl, fontFile);  // a fresh one: nothing cached
      auto t0 = Clock::now();
      painter.draw(list, h);
      ours = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    int tw = 0, th = 0;
    auto t0 = Clock::now();
    TTF_SizeUTF8(font, text.c_str(), &tw, &th);
    double floor = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%8zu %14.2f %14.2f %8.1f\n", n, ours, floor, floor > 0 ? ours / floor : 0.0);
  }
  TTF_CloseFont(font);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
