// From a key press to the first presented frame that shows its move, on the desktop's own run
// loop (sleep on events, one frame, present), beside a floor: a plain SDL program that waits on
// events and redraws on a key. Both under SDL's dummy video driver (or a display, if one is
// set), the keys pushed from a second thread at unaligned moments, each after the picture has
// been still long enough for the game's loop to fall asleep.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "platform/run/session.h"
#include "platform/sdl/sdl_backend.h"
#include "scenes/scene_list.h"

namespace {

using namespace twofold;

constexpr int kSamples = 60;
constexpr double kSettle = 0.35;  // seconds of stillness before a key: the loop has gone to sleep

double now() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

std::atomic<double> pressedAt{0.0};
std::atomic<double> presentedAt{0.0};

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  pressedAt = now();
  SDL_PushEvent(&e);
  SDL_Event up = e;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
}

// Presses a key whenever the picture has been still for a while, and collects the delays to
// the first present after it. A key that moved nothing shows nothing, and is not counted.
std::vector<double> drive(std::atomic<bool>& done) {
  std::vector<double> ms;
  std::mt19937 rng(7);
  const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT, SDLK_UP};
  std::uniform_int_distribution<int> jitter(0, 16000);
  int k = 0, misses = 0;
  while (static_cast<int>(ms.size()) < kSamples && misses < 40) {
    while (now() - presentedAt.load() < kSettle) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::microseconds(jitter(rng)));
    const double before = presentedAt.load();
    pushKey(keys[k++ % 4]);
    const double t0 = pressedAt.load();
    while (presentedAt.load() == before && now() - t0 < 0.5)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (presentedAt.load() == before) {
      ++misses;
      continue;
    }
    ms.push_back((presentedAt.load() - t0) * 1000.0);
  }
  done = true;
  SDL_Event quit{};
  quit.type = SDL_USEREVENT;
  SDL_PushEvent(&quit);
  return ms;
}

class TimedBackend : public SdlBackend {
 public:
  using SdlBackend::SdlBackend;
  void present(const DrawList& list) override {
    SdlBackend::present(list);
    presentedAt = now();
  }
};

std::vector<double> game() {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "twofold_bench_latency";
  std::filesystem::remove_all(data);
  AppOptions o;
  o.scene = "Game";
  o.dataDir = data;
  o.resources = TWOFOLD_RESOURCES;
  o.seed = 3;
  o.prefs = {{"GameSize", "2"}};  // the big board: many moves before it fills
  SdlBackend::Options so;
  so.fontFile = std::filesystem::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf";
  TimedBackend backend(so);
  Session::Hooks hooks;
  hooks.registerScenes = registerScenes;
  Session session(o, backend, hooks, "bench");
  if (!session.start()) {
    std::fprintf(stderr, "latency bench: %s\n", session.error().c_str());
    std::exit(1);
  }
  presentedAt = now();
  std::atomic<bool> done{false};
  std::vector<double> ms;
  std::thread driver([&] { ms = drive(done); });
  // The desktop program's own loop (src/app/main.cpp).
  while (!done && session.runFrame()) backend.waitEvents(session.secondsUntilNextFrame());
  driver.join();
  session.finish();
  std::filesystem::remove_all(data);
  return ms;
}

// The least the job needs: wait for an event, redraw on a key.
std::vector<double> floorProgram() {
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 540, 960, 0);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  presentedAt = now();
  std::atomic<bool> done{false};
  std::vector<double> ms;
  std::thread driver([&] { ms = drive(done); });
  int shade = 0;
  SDL_Event e;
  while (!done && SDL_WaitEvent(&e)) {
    if (e.type != SDL_KEYDOWN) continue;
    shade = (shade + 40) % 256;
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(shade), 90, 120, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    presentedAt = now();
  }
  driver.join();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  std::vector<double> floor = floorProgram();
  std::vector<double> ms = game();
  const double frame = 1000.0 / 60.0;
  std::printf(
      "key to first changed frame (%s, %zu keys): game median %.1f ms, worst %.1f ms; floor median %.1f ms, "
      "worst %.1f ms; over the floor %.1f ms, ratio %.2f (goal: at most one frame, %.1f ms, over the floor)\n",
      std::getenv("SDL_VIDEODRIVER"), ms.size(), median(ms), worst(ms), median(floor), worst(floor),
      median(ms) - median(floor), median(ms) / std::max(median(floor), 0.01), frame);
  return ms.size() < kSamples / 2 ? 1 : 0;
}
