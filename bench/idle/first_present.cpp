// Start-up as a player meets it: from exec of the real binary to its first presented frame, in
// a real window and under SDL's dummy video driver, beside the floor program (same window and
// renderer, one picture). The median of several runs, each on a fresh data folder, and again on
// a data folder kept from a run before (the store there, a game in progress saved).
#include <algorithm>
#include <cstdio>

#include "child_process.h"
#include "screen_cases.h"

namespace {

constexpr int kRuns = 7;
constexpr double kGiveUpSeconds = 15.0;

// Milliseconds from exec to the first present; negative when none came.
double execToFirstPresent(const bench::Paths& p, const std::vector<std::string>& argv,
                          const std::vector<std::string>& env) {
  bench::Probe probe((p.scratch / "probe").string());
  double t0 = bench::monotonicSeconds();
  pid_t pid = bench::start(argv, probe, p.probeLibrary, env);
  if (pid < 0) return -1.0;
  double first = -1.0;
  while (bench::monotonicSeconds() - t0 < kGiveUpSeconds && (first = probe.firstPresent()) < 0)
    bench::sleepSeconds(0.0005);
  bench::stop(pid);
  return first < 0 ? -1.0 : (first - t0) * 1000.0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::Paths paths;
  if (!bench::readPaths(argc, argv, paths, "twofold_bench_first_present")) return 2;
  struct Driver {
    const char* label;
    std::vector<std::string> env;
  };
  const Driver drivers[] = {
      {"real window", {"SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER"}},
      {"dummy driver", {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software"}},
  };
  std::printf("exec to first presented frame, median of %d runs, %dx%d\n", kRuns, bench::kWidth, bench::kHeight);
  std::printf("  %-10s %-24s %10s %10s   %s\n", "screen", "video", "game ms", "floor ms", "ratio");
  int failures = 0;
  const auto& cases = bench::screenCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].label == "MainScene") continue;  // start-up is measured on what a player opens
    std::string png = bench::floorPicture(paths, cases[i], static_cast<int>(i));
    for (int v = 0; v < 4; ++v) {
      const Driver& d = drivers[v / 2];
      const bool fresh = v % 2 == 0;
      std::string label = std::string(d.label) + (fresh ? ", fresh data" : ", kept data");
      if (!fresh) {
        // The folder a player comes back to: made by a short headless run of the same screen.
        std::vector<std::string> a = bench::gameArgs(paths, cases[i], "kept");
        a.insert(a.end(), {"--headless", "--frames", "120"});
        bench::runToEnd(a);
      }
      std::vector<double> game, floor;
      for (int run = 0; run < kRuns; ++run) {
        double g = execToFirstPresent(paths, bench::gameArgs(paths, cases[i], fresh ? "start" : "kept", fresh), d.env);
        double f = png.empty() ? -1.0 : execToFirstPresent(paths, bench::floorArgs(paths, png), d.env);
        if (g >= 0) game.push_back(g);
        if (f >= 0) floor.push_back(f);
      }
      if (game.size() != kRuns || floor.size() != kRuns) {
        std::printf("  %-10s %-24s could not be measured (no first present)\n", cases[i].label.c_str(), label.c_str());
        ++failures;
        continue;
      }
      double g = median(game), f = median(floor);
      std::printf("  %-10s %-24s %10.1f %10.1f   %.2f\n", cases[i].label.c_str(), label.c_str(), g, f, g / f);
    }
  }
  std::printf("  goal for Game 8x8 with the dummy driver: at most 1.5\n");
  std::filesystem::remove_all(paths.scratch);
  return failures == 0 ? 0 : 1;
}
