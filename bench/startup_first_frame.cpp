// Start-up to the first presented frame: SDL, window, renderer, engine, store, the Game scene,
// one frame updated and drawn with the software renderer under the dummy video driver.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "board/board_dump.h"
#include "platform/run/session.h"
#include "scenes/scene_list.h"
#if TWOFOLD_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

int main() {
  using namespace twofold;
  using Clock = std::chrono::steady_clock;
  // The final 0 keeps a value already in the environment, so another driver can be chosen from
  // outside. The variables must be in place before the backend is built, because SDL reads them
  // when it initialises.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  std::filesystem::path data = std::filesystem::temp_directory_path() / "twofold_bench_startup";
  std::vector<double> ms;
  for (int i = 0; i < 15; ++i) {
    // Cleared before the clock starts, so each round begins with no saved data and the deletion is
    // not measured.
    std::filesystem::remove_all(data);
    auto t0 = Clock::now();
    AppOptions o;
    o.scene = "Game";
    o.dataDir = data;
    o.resources = TWOFOLD_RESOURCES;
    o.seed = 1;
    o.frames = 1;
#if TWOFOLD_HAVE_SDL
    SdlBackend::Options so;
    so.fontFile = std::filesystem::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf";
    SdlBackend backend(so);
#else
    o.headless = true;
    NullBackend backend;
#endif
    Session::Hooks hooks;
    hooks.registerScenes = registerScenes;
    // Declared after the backend, so it is destroyed first at the end of the round, while the
    // backend still exists.
    Session session(o, backend, hooks, "bench");
    if (!session.start()) {
      std::fprintf(stderr, "startup bench: %s\n", session.error().c_str());
      return 1;
    }
    session.runFrame();
    // Read while session and backend are still alive, which keeps their teardown out of the
    // figure.
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::filesystem::remove_all(data);
  std::sort(ms.begin(), ms.end());
  // With 15 sorted samples the median is ms[7], with seven on either side.
  std::printf("startup to first presented frame (%s): median %.1f ms, best %.1f ms, worst %.1f ms  (goal < 150 ms)\n",
              TWOFOLD_HAVE_SDL ? "dummy video, software renderer" : "no SDL: headless only", ms[ms.size() / 2],
              ms.front(), ms.back());
  return 0;
}
