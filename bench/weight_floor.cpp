// The floor for the start-up and memory figures: the least an SDL program can do to show what
// the game's first screen shows. It opens the same window and renderer as the game, draws one
// picture (a number tile) and one text, presents, and quits after the given number of frames.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int main(int argc, char** argv) {
  std::string resources = argc > 1 ? argv[1] : "resources";
  int frames = argc > 2 ? std::atoi(argv[2]) : 1;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Twofold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  // The tile in whichever format the resources carry it.
  SDL_Texture* picture = nullptr;
  for (const char* ext : {".webp", ".jpg", ".png"}) {
    std::string file = resources + "/Skin_0/image_1" + ext;
    if ((picture = IMG_LoadTexture(renderer, file.c_str()))) break;
  }
  TTF_Font* font = TTF_OpenFont((resources + "/Fonts/Manrope-ExtraBold.ttf").c_str(), 48);
  if (!picture || !font) {
    std::fprintf(stderr, "weight_floor: cannot load the picture or the font from %s\n", resources.c_str());
    return 1;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Twofold", SDL_Color{255, 255, 255, 255});
  SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, s);
  SDL_Rect where{40, 40, s->w, s->h};
  SDL_FreeSurface(s);
  for (int i = 0; i < frames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_RenderClear(renderer);
    SDL_Rect tile{140, 340, 256, 256};
    SDL_RenderCopy(renderer, picture, nullptr, &tile);
    SDL_RenderCopy(renderer, text, nullptr, &where);
    SDL_RenderPresent(renderer);
  }
#ifdef __EMSCRIPTEN__
  // In the browser this is the floor page: tell it the frame is up and leave the picture there.
  EM_ASM(if (Module.twofoldFirstFrame) Module.twofoldFirstFrame(););
  return 0;
#endif
  SDL_DestroyTexture(text);
  SDL_DestroyTexture(picture);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
