// What a still screen costs: share of a core (the process's own CPU time), presents per second
// and wake-ups per second of every thread (the sound device's too), in a real window, once the
// screen has had time to settle; beside the floor program showing the same picture. Run it under
// a display (scripts/bench uses xvfb-run).
#include <cstdio>
#include <cstdlib>

#include "child_process.h"
#include "platform/sdl/sdl_audio.h"
#include "screen_cases.h"
#include "x_window.h"

namespace {

constexpr double kSettleSeconds = 3.0;
constexpr double kMeasureSeconds = 20.0;

struct Idle {
  double corePercent = -1.0;
  double presentsPerSecond = -1.0;
  double wakeupsPerSecond = -1.0;
};

// The sound devices the game opens: the caller's choice, else SDL's disk driver writing to
// /dev/null, which runs each device's thread at a real device's pace on any machine and, unlike
// the dummy driver, opens more than one device (the music has one of its own).
std::string audioDriver() {
  const char* d = std::getenv("SDL_AUDIODRIVER");
  return d && *d && std::string(d) != "dummy" ? d : "disk";
}

// `hide`: the window is unmapped a second after start, as when it is minimised.
Idle measure(const bench::Paths& p, const std::vector<std::string>& argv, bool hide = false) {
  bench::Probe probe((p.scratch / "probe").string());
  // The default renderer of a real window: nothing forced.
  pid_t pid = bench::start(
      argv, probe, p.probeLibrary,
      {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER", "SDL_AUDIODRIVER=" + audioDriver(), "SDL_DISKAUDIOFILE=/dev/null"});
  Idle r;
  if (pid < 0) return r;
  if (hide) {
    bench::sleepSeconds(1.0);
    if (!bench::unmapWindowOf(pid)) {
      bench::stop(pid);
      return r;
    }
  }
  bench::sleepSeconds(kSettleSeconds);
  double cpu0 = bench::cpuSeconds(pid), t0 = bench::monotonicSeconds();
  long long presents0 = probe.presents();
  auto wakeups0 = bench::threadWakeups(pid);
  bench::sleepSeconds(kMeasureSeconds);
  double cpu1 = bench::cpuSeconds(pid), t1 = bench::monotonicSeconds();
  long long presents1 = probe.presents();
  auto wakeups1 = bench::threadWakeups(pid);
  bench::stop(pid);
  if (cpu0 < 0 || cpu1 < 0) return r;  // it ended early
  r.corePercent = 100.0 * (cpu1 - cpu0) / (t1 - t0);
  r.presentsPerSecond = static_cast<double>(presents1 - presents0) / (t1 - t0);
  r.wakeupsPerSecond = static_cast<double>(bench::wakeupsBetween(wakeups0, wakeups1)) / (t1 - t0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Paths paths;
  if (!bench::readPaths(argc, argv, paths, "twofold_bench_idle")) return 2;
  // CPU time is counted in clock ticks: a floor below one tick over the window reads as that.
  const double resolution = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / kMeasureSeconds;
  std::printf(
      "idle in a real window (default renderer, %s sound driver), %.0f s measured after %.0f s to settle, %dx%d\n",
      audioDriver().c_str(), kMeasureSeconds, kSettleSeconds, bench::kWidth, bench::kHeight);
  std::printf("  %-16s %10s %10s %9s   %11s %10s %9s   %s\n", "screen", "game %core", "presents/s", "wakes/s",
              "floor %core", "presents/s", "wakes/s", "ratio (%core; wakes)");
  int failures = 0;
  std::vector<bench::ScreenCase> cases = bench::screenCases();
  // The Menu plays the music (on by default); with it switched off nothing sounds there.
  cases.insert(cases.begin() + 1, {"Menu, music off", {"--scene", "Menu", "--set", "MusicOn=0"}});
  const size_t game8 = 2;
  // Every screen as shown, then the Game with its window hidden.
  for (size_t row = 0; row <= cases.size(); ++row) {
    bool hidden = row == cases.size();
    size_t i = hidden ? game8 : row;
    std::string label = hidden ? cases[i].label + " hidden" : cases[i].label;
    std::string png = bench::floorPicture(paths, cases[i], static_cast<int>(i));
    Idle game = measure(paths, bench::gameArgs(paths, cases[i], "idle"), hidden);
    // Where the music plays (the Menu, shown), the floor loops it too: one device, the buffers the
    // game gives the music.
    std::vector<std::string> floorArgs = bench::floorArgs(paths, png);
    if (cases[i].label == "Menu" && !hidden)
      floorArgs.insert(floorArgs.end(),
                       {paths.resources + "/Sounds/music.ogg", std::to_string(twofold::SdlAudio::kMusicFrames)});
    Idle floor = png.empty() ? Idle{} : measure(paths, floorArgs, hidden);
    if (game.corePercent < 0 || floor.corePercent < 0) {
      std::printf("  %-15s could not be measured (the game or the floor did not run)\n", label.c_str());
      ++failures;
      continue;
    }
    bool floorBelow = floor.corePercent < resolution;
    double ratio = game.corePercent / (floorBelow ? resolution : floor.corePercent);
    std::string wakesRatio = "-";
    if (floor.wakeupsPerSecond > 0) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", game.wakeupsPerSecond / floor.wakeupsPerSecond);
      wakesRatio = b;
    }
    std::printf("  %-16s %10.2f %10.1f %9.1f   %11.2f %10.1f %9.1f   %s%.1f; %s\n", label.c_str(), game.corePercent,
                game.presentsPerSecond, game.wakeupsPerSecond, floor.corePercent, floor.presentsPerSecond,
                floor.wakeupsPerSecond, floorBelow ? "<= " : "", ratio, wakesRatio.c_str());
  }
  std::printf(
      "  goal for Menu, Game and a hidden window: at most 1 %% of a core and 0 presents/s; with nothing sounding "
      "(music off, no click) at most 2 wakes/s; with the music on (the Menu) the music's long buffers wake "
      "it, beside a floor looping the same music on one device with buffers as long (%d frames); MainScene's "
      "backdrop drifts every frame by design\n",
      twofold::SdlAudio::kMusicFrames);
  std::filesystem::remove_all(paths.scratch);
  return failures == 0 ? 0 : 1;
}
