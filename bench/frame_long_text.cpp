// The first frame of a long wrapped text (a name far longer than any skin's, as a damaged or
// planted store could hold), drawn with SDL's software renderer into a 540x960 surface: the
// time should grow with the length, not with its square, and stop growing once the text is
// taller than any picture we make (8192 pixels). Beside it, SDL_ttf's own wrapping of the same
// text (what the game used before; left out at 64k, where it takes seconds), and the floor:
// SDL_ttf measuring the same text once on one line, the least any layout must do.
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
  std::printf("%8s %12s %14s %12s %8s\n", "chars", "ours ms", "SDL_ttf's ms", "floor ms", "ratio");
  const auto msSince = [](Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (size_t n : {64u, 512u, 2048u, 8192u, 65536u}) {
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
      SdlRenderer painter(sdl, fontFile);
      DrawList warm;
      warm.items.push_back(item);
      warm.items.back().text = "warm";
      painter.draw(warm, h);  // the face is read and opened before the clock starts
      auto t0 = Clock::now();
      painter.draw(list, h);
      ours = msSince(t0);
    }
    double theirs = -1;
    if (n <= 8192) {
      auto t0 = Clock::now();
      SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 400);
      theirs = msSince(t0);
      if (s) SDL_FreeSurface(s);
    }
    int tw = 0, th = 0;
    auto t0 = Clock::now();
    TTF_SizeUTF8(font, text.c_str(), &tw, &th);
    double floor = msSince(t0);
    if (theirs >= 0)
      std::printf("%8zu %12.2f %14.2f %12.3f %8.1f\n", n, ours, theirs, floor, floor > 0 ? ours / floor : 0.0);
    else
      std::printf("%8zu %12.2f %14s %12.3f %8.1f\n", n, ours, "-", floor, floor > 0 ? ours / floor : 0.0);
  }
  TTF_CloseFont(font);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
