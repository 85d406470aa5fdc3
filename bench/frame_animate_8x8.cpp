// Frame cost while moves animate on the 8x8 board (update, then drawing with SDL's software
// renderer into a 540x960 surface), and the peak memory of the whole game.
#include <sys/resource.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "board/board_dump.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_renderer.h"
#include "scenes/scene_list.h"

// Plays scripted games for 6000 frames, each stepping the engine by a fixed 1/60 s, with a fixed
// random seed. Each frame is timed in two parts: the step and the building of its draw list, then
// the painting of that list and the present. The timings of the slide frames are kept in two
// parallel vectors, which are summed index by index into a total and reported after the loop.
int main() {
  using namespace twofold;
  using Clock = std::chrono::steady_clock;
  const int w = 540, h = 960;
  if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  long samples = 0;
  std::vector<double> update, draw;
  {
    // The painter borrows `sdl`, so it lives in this inner block and is destroyed before
    // SDL_DestroyRenderer runs below.
    SdlRenderer painter(sdl, std::filesystem::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
    Engine::Options o;
    o.resources = TWOFOLD_RESOURCES;
    o.seed = 9;
    o.echoLog = false;
    Engine engine(o);
    registerScenes(engine);
    engine.input().setScreenSize(w, h);
    const Key cycle[] = {Key::Left, Key::Down, Key::Right, Key::Down};
    int games = 0;
    for (long frame = 1; frame <= 6000; ++frame) {
      // The test for frame 1 comes first so that the board is not dumped before a scene is loaded.
      // The dump and the load both run before t0, so neither is counted as update time.
      if (frame == 1 || (frame % 8 == 1 && dumpMainBoard(engine)["gameOver"] == true)) {
        engine.prefs().setInt("GameSize", 2);
        engine.loadSceneNow("Game");
        ++games;
      }
      Input& in = engine.input();
      in.beginFrame();
      bool moveFrame = frame % 8 == 0;
      if (moveFrame) in.pressKey(cycle[(frame / 8) % 4]);
      // (frame - 1) / 8 gives the index the press used a frame earlier: frame 16 presses cycle[2],
      // Right, and frame 17 releases cycle[2].
      if (frame % 8 == 1) in.releaseKey(cycle[((frame - 1) / 8) % 4]);
      auto t0 = Clock::now();
      engine.step(1.0f / 60.0f);
      DrawList list = engine.drawList(w, h);
      auto t1 = Clock::now();
      painter.draw(list, h);
      SDL_RenderPresent(sdl);
      auto t2 = Clock::now();
      // The frames of a slide: the move's own frame and the five after it.
      if (frame > 60 && frame % 8 < 6) {
        update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ++samples;
      }
    }
    std::printf("8x8 games played: %d\n", games);
    // Every texture beyond one per distinct picture and text is work the drawing could have kept.
    std::printf(
        "textures created over 6000 frames: %lld, distinct pictures and texts shown: %zu, ratio %.2fx  (goal <= "
        "1.0x)\n",
        painter.texturesCreated(), painter.distinctShown(),
        static_cast<double>(painter.texturesCreated()) / std::max<size_t>(painter.distinctShown(), 1));
  }
  // Takes its vector by value, so sorting leaves the caller's order alone. It indexes without a
  // check and needs at least one sample; with 4454, p99 is element 4409.
  auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("  %-22s mean %.3f ms, p50 %.3f ms, p99 %.3f ms\n", what, sum / v.size(), v[v.size() / 2],
                v[v.size() * 99 / 100]);
  };
  std::vector<double> total(update.size());
  for (size_t i = 0; i < update.size(); ++i) total[i] = update[i] + draw[i];
  std::printf("frame cost while a move animates on 8x8 (%ld frames, software renderer 540x960):\n", samples);
  report("update", update);
  report("draw", draw);
  report("update + draw", total);
  std::printf("  goal: < 2 ms a frame\n");
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // Linux gives ru_maxrss in KiB, hence the division by 1024.
  std::printf("peak memory of 8x8 games (maxrss): %.1f MB  (goal < 60 MB)\n", ru.ru_maxrss / 1024.0);
  return 0;
}
