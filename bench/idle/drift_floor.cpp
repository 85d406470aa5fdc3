// The floor for MainScene's drifting backdrop: the least a program drifting one backdrop can do.
// It opens the window and renderer the game opens, loads the backdrop once, and every frame of
// the display's rate draws it covering the window (12 percent over, as the scene has it), one
// step further along, and presents; between frames it sleeps in SDL_WaitEventTimeout.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: drift_floor <width> <height> <backdrop picture>\n");
    return 2;
  }
  int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "drift_floor: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_WEBP | IMG_INIT_PNG);
  SDL_Window* window = SDL_CreateWindow("Twofold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* picture = renderer ? IMG_LoadTexture(renderer, argv[3]) : nullptr;
  if (!picture) {
    std::fprintf(stderr, "drift_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  int pw = 1, ph = 1;
  SDL_QueryTexture(picture, nullptr, nullptr, &pw, &ph);
  SDL_DisplayMode mode;
  double interval =
      SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? 1.0 / mode.refresh_rate : 1.0 / 60;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The scene's slow drift: 0.05 and 0.01 units a frame on a camera 1920 units tall.
  double x = -60.0, y = -12.0;
  for (bool running = true; running;) {
    double frameStart = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) running = false;
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    double unit = h / 1920.0;
    double scale = std::max(static_cast<double>(w) / pw, static_cast<double>(h) / ph) * 1.12;
    double dw = pw * scale, dh = ph * scale;
    x += 0.05;
    y += 0.01;
    double cx = w * 0.5 + x * unit, cy = h * 0.5 - y * unit;
    SDL_Rect dst{static_cast<int>(std::lround(cx - dw / 2)), static_cast<int>(std::lround(cy - dh / 2)),
                 static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(dh))};
    SDL_SetRenderDrawColor(renderer, 242, 230, 212, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    double left = frameStart + interval - 0.001 - static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000.0)));
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
  return 0;
}
