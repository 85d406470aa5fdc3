// What a still screen costs: share of a core (the process's own CPU time) and presents per
// second, in a real window, once the screen has had time to settle; beside the floor program
// showing the same picture. Run it under a display (scripts/bench uses xvfb-run).
#include <cstdio>
#include <cstdlib>

#include "child_process.h"
#include "screen_cases.h"
#include "x_window.h"

namespace {

constexpr double kSettleSeconds = 3.0;
constexpr double kMeasureSeconds = 20.0;

struct Idle {
  double corePercent = -1.0;
  double presentsPerSecond = -1.0;
};

// `hide`: the window is unmapped a second after start, as when it is minimised.
Idle measure(const bench::Paths& p, const std::vector<std::string>& argv, bool hide = false) {
  bench::Probe probe((p.scratch / "probe").string());
  // The default renderer of a real window: nothing forced.
  pid_t pid = bench::start(argv, probe, p.probeLibrary, {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER"});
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
  bench::sleepSeconds(kMeasureSeconds);
  double cpu1 = bench::cpuSeconds(pid), t1 = bench::monotonicSeconds();
  long long presents1 = probe.presents();
  bench::stop(pid);
  if (cpu0 < 0 || cpu1 < 0) return r;  // it ended early
  r.corePercent = 100.0 * (cpu1 - cpu0) / (t1 - t0);
  r.presentsPerSecond = static_cast<double>(presents1 - presents0) / (t1 - t0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Paths paths;
  if (!bench::readPaths(argc, argv, paths, "twofold_bench_idle")) return 2;
  // CPU time is counted in clock ticks: a floor below one tick over the window reads as that.
  const double resolution = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / kMeasureSeconds;
  std::printf("idle in a real window (default renderer), %.0f s measured after %.0f s to settle, %dx%d\n",
              kMeasureSeconds, kSettleSeconds, bench::kWidth, bench::kHeight);
  std::printf("  %-15s %12s %12s   %12s %12s   %s\n", "screen", "game %core", "presents/s", "floor %core", "presents/s",
              "ratio (%core)");
  int failures = 0;
  const auto& cases = bench::screenCases();
  // Every screen as shown, then the Game with its window hidden.
  for (size_t row = 0; row <= cases.size(); ++row) {
    bool hidden = row == cases.size();
    size_t i = hidden ? 1 : row;
    std::string label = hidden ? cases[i].label + " hidden" : cases[i].label;
    std::string png = bench::floorPicture(paths, cases[i], static_cast<int>(i));
    Idle game = measure(paths, bench::gameArgs(paths, cases[i], "idle"), hidden);
    Idle floor = png.empty() ? Idle{} : measure(paths, bench::floorArgs(paths, png), hidden);
    if (game.corePercent < 0 || floor.corePercent < 0) {
      std::printf("  %-15s could not be measured (the game or the floor did not run)\n", label.c_str());
      ++failures;
      continue;
    }
    bool floorBelow = floor.corePercent < resolution;
    double ratio = game.corePercent / (floorBelow ? resolution : floor.corePercent);
    std::printf("  %-15s %12.2f %12.1f   %12.2f %12.1f   %s%.1f\n", label.c_str(), game.corePercent,
                game.presentsPerSecond, floor.corePercent, floor.presentsPerSecond, floorBelow ? "<= " : "", ratio);
  }
  std::printf(
      "  goal for Menu, Game and a hidden window: at most 1 %% of a core and 0 presents/s; MainScene's "
      "backdrop drifts every frame by design\n");
  std::filesystem::remove_all(paths.scratch);
  return failures == 0 ? 0 : 1;
}
