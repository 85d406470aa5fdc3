// The game beside its floor (bench/weight_floor.cpp), each run as its own process the way a
// player starts it: exec to the first presented frame of the Menu (the time of the first
// SDL_RenderPresent, caught by bench/idle/present_probe.cpp preloaded into both), and the peak memory
// of an 8x8 game of 250 moves. Video and render drivers come from the environment
// (scripts/bench runs this under the dummy driver, and again in a real window when it can).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "idle/child_process.h"

namespace {

namespace fs = std::filesystem;

struct Run {
  double ms = 0;      // exec to the first present
  double exitMs = 0;  // exec to exit
  double peakMb = 0;
  bool ok = false;
};

Run spawn(const std::vector<std::string>& args, bench::Probe& probe) {
  probe.reset();
  Run r;
  const double t0 = bench::monotonicSeconds();
  pid_t pid = bench::start(args, probe, PRESENT_PROBE, {});
  if (pid < 0) return r;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  r.exitMs = (bench::monotonicSeconds() - t0) * 1e3;
  const double presented = probe.firstPresent();
  if (presented <= t0) return r;  // never presented
  r.ms = (presented - t0) * 1e3;
  r.peakMb = ru.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// `goal` 0: a figure shown for reference, with `note` in place of a goal.
void line(const char* what, double game, double floor, const char* unit, double goal, const char* note = "") {
  std::printf("  %-44s game %7.1f %s, floor %7.1f %s, ratio %.2fx  ", what, game, unit, floor, unit,
              floor > 0 ? game / floor : 0.0);
  if (goal > 0)
    std::printf("(goal <= %.1fx)\n", goal);
  else
    std::printf("(%s)\n", note);
}

}  // namespace

int main() {
  const char* video = std::getenv("SDL_VIDEODRIVER");
  bool window = !video || std::string(video) != "dummy";
  fs::path dir = fs::temp_directory_path() / ("twofold_bench_weight_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Another build of the game (and its resources) may stand in, for before-and-after figures.
  const char* otherGame = std::getenv("TWOFOLD_BENCH_GAME");
  const char* otherResources = std::getenv("TWOFOLD_BENCH_RESOURCES");
  const std::string game = otherGame ? otherGame : TWOFOLD_BINARY, floor = FLOOR_BINARY;
  const std::string res = otherResources ? otherResources : TWOFOLD_RESOURCES;

  // Exec to the first presented frame of the Menu and out again, on a fresh data folder each
  // time, game and floor taking turns so both see the same machine.
  std::vector<double> gameMs, floorMs, gameExit, floorExit;
  bench::Probe probe((dir / "presented").string());
  for (int i = 0; i < 15; ++i) {
    fs::remove_all(dir / "data");
    Run g =
        spawn({game, "--resources", res, "--data-dir", (dir / "data").string(), "--seed", "1", "--frames", "1"}, probe);
    Run f = spawn({floor, res, "1"}, probe);
    if (!g.ok || !f.ok) {
      std::fprintf(stderr, "phone_weight: a run failed (game %d, floor %d)\n", g.ok, f.ok);
      return 1;
    }
    gameMs.push_back(g.ms);
    floorMs.push_back(f.ms);
    gameExit.push_back(g.exitMs);
    floorExit.push_back(f.exitMs);
  }

  // An 8x8 game of 250 moves, one key every 8 frames.
  {
    std::ofstream script(dir / "moves.txt");
    const char* cycle[] = {"Left", "Down", "Right", "Down"};
    for (int m = 0; m < 250; ++m) script << 10 + 8 * m << " key " << cycle[m % 4] << "\n";
  }
  const std::string frames = std::to_string(10 + 8 * 250 + 30);
  fs::remove_all(dir / "data");
  Run g = spawn({game, "--resources", res, "--data-dir", (dir / "data").string(), "--seed", "3", "--scene", "Game",
                 "--set", "GameSize=2", "--script", (dir / "moves.txt").string(), "--frames", frames},
                probe);
  Run f = spawn({floor, res, frames}, probe);
  fs::remove_all(dir);
  if (!g.ok || !f.ok) {
    std::fprintf(stderr, "phone_weight: the 8x8 game or its floor failed (game %d, floor %d)\n", g.ok, f.ok);
    return 1;
  }
  std::printf("game beside its floor (%s, 540x960, medians of 15):\n", window ? "in a window" : "dummy video driver");
  line("exec to the Menu's first presented frame", median(gameMs), median(floorMs), "ms", window ? 1.3 : 2.0);
  line("exec to exit after that frame (with shutdown)", median(gameExit), median(floorExit), "ms", 0,
       "no goal: after the window closes, SDL lets the sound's last buffers drain");
  line("peak memory, 8x8 game of 250 moves", g.peakMb, f.peakMb, "MB", 2.0);
  return 0;
}
