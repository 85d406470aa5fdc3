// What MainScene's drifting backdrop costs: share of a core and presents per second of the real
// binary on MainScene, in a real window, beside the floor drifting one backdrop in the same
// window and renderer (drift_floor). Rounds alternate the two, and the medians are compared.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "child_process.h"
#include "screen_cases.h"

namespace {

// Runs the game and the floor program one after the other, three times over, and compares the CPU
// time each one uses. Every run goes through `measure`, which lets the program settle and then
// takes the difference of two readings of its CPU time and present count. `main` keeps a round
// only if both sides gave a figure, then prints the ratio of the medians.
constexpr int kRounds = 3;
constexpr double kSettleSeconds = 3.0;
constexpr double kMeasureSeconds = 8.0;

// Negative values mean the run gave no figure.
struct Cost {
  double corePercent = -1.0;
  double presentsPerSecond = -1.0;
};

// Both sides are started with the same environment; the bare SDL_RENDER_DRIVER removes an
// inherited setting, so SDL picks its renderer. 100 percent is one core kept busy: 1.2 s of CPU
// time over 8 s gives 15.
Cost measure(const bench::Paths& p, const std::vector<std::string>& argv) {
  bench::Probe probe((p.scratch / "probe").string());
  pid_t pid = bench::start(argv, probe, p.probeLibrary, {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER"});
  Cost r;
  // Returning here also keeps -1 away from `stop`, where kill(-1, ...) would signal every process
  // this user may signal.
  if (pid < 0) return r;
  bench::sleepSeconds(kSettleSeconds);
  double cpu0 = bench::cpuSeconds(pid), t0 = bench::monotonicSeconds();
  long long presents0 = probe.presents();
  bench::sleepSeconds(kMeasureSeconds);
  double cpu1 = bench::cpuSeconds(pid), t1 = bench::monotonicSeconds();
  long long presents1 = probe.presents();
  // Waits until the process is gone, by force after about five seconds, so the next program never
  // runs beside this one.
  bench::stop(pid);
  if (cpu0 < 0 || cpu1 < 0) return r;
  r.corePercent = 100.0 * (cpu1 - cpu0) / (t1 - t0);
  r.presentsPerSecond = static_cast<double>(presents1 - presents0) / (t1 - t0);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::Paths paths;
  if (!bench::readPaths(argc, argv, paths, "twofold_bench_backdrop")) return 2;
  const bench::ScreenCase scene{"MainScene", {"--scene", "MainScene"}};
  const std::vector<std::string> floorArgs = {TWOFOLD_DRIFT_FLOOR, std::to_string(bench::kWidth),
                                              std::to_string(bench::kHeight),
                                              paths.resources + "/Backgrounds/bg_0.webp"};
  std::printf(
      "MainScene's drifting backdrop in a real window (default renderer), %.0f s measured after %.0f s, %dx%d\n",
      kMeasureSeconds, kSettleSeconds, bench::kWidth, bench::kHeight);
  std::printf("  %-7s %12s %12s   %12s %12s   %s\n", "round", "game %core", "presents/s", "floor %core", "presents/s",
              "ratio");
  std::vector<double> game, floor;
  for (int round = 1; round <= kRounds; ++round) {
    Cost g = measure(paths, bench::gameArgs(paths, scene, "backdrop"));
    Cost f = measure(paths, floorArgs);
    // Zero counts as a failure too: a program that quit while settling stays readable in /proc
    // until it is reaped, and its CPU time no longer grows. The check also keeps the ratio from
    // dividing by zero.
    if (g.corePercent <= 0 || f.corePercent <= 0) {
      std::printf("  %-7d could not be measured (the game or the floor did not run)\n", round);
      continue;
    }
    game.push_back(g.corePercent);
    floor.push_back(f.corePercent);
    std::printf("  %-7d %12.1f %12.1f   %12.1f %12.1f   %.2f\n", round, g.corePercent, g.presentsPerSecond,
                f.corePercent, f.presentsPerSecond, g.corePercent / f.corePercent);
  }
  std::filesystem::remove_all(paths.scratch);
  if (game.empty()) return 1;
  // This is the ratio of the two medians, not the median of the round ratios: game 10, 12, 30
  // against floor 10, 8, 10 gives 12 / 10 = 1.2.
  std::printf("  %-7s %12.1f %12s   %12.1f %12s   %.2f   (goal: at most 1.2)\n", "median", median(game), "",
              median(floor), "", median(game) / median(floor));
  return 0;
}
