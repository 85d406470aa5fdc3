// The screens the idle and start-up figures are taken on, and the picture the floor shows for
// each (the game's own screenshot of that screen, made headless beforehand).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace bench {

struct ScreenCase {
  std::string label;
  std::vector<std::string> args;  // the game's arguments that open this screen
};

inline const std::vector<ScreenCase>& screenCases() {
  static const std::vector<ScreenCase> cases = {
      {"Menu", {"--scene", "Menu"}},
      {"Game 8x8", {"--scene", "Game", "--set", "GameSize=2"}},
      {"MainScene", {"--scene", "MainScene"}},
  };
  return cases;
}

struct Paths {
  std::string binary = TWOFOLD_BINARY;
  std::string resources = TWOFOLD_RESOURCES;
  std::string probeLibrary = TWOFOLD_PROBE_LIBRARY;
  std::string floor = TWOFOLD_FLOOR_WINDOW;
  std::filesystem::path scratch;
};

constexpr int kWidth = 540, kHeight = 960;

// The game's arguments for one run on a fresh data folder (or, `fresh` false, on the one a
// run before left).
inline std::vector<std::string> gameArgs(const Paths& p, const ScreenCase& c, const std::string& dataName,
                                         bool fresh = true) {
  std::filesystem::path data = p.scratch / dataName;
  if (fresh) std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::vector<std::string> a = {p.binary,     "--resources", p.resources,
                                "--data-dir", data.string(), "--seed",
                                "1",          "--size",      std::to_string(kWidth) + "x" + std::to_string(kHeight)};
  a.insert(a.end(), c.args.begin(), c.args.end());
  return a;
}

// The settled screen as the game draws it: three seconds headless, then a screenshot.
inline std::string floorPicture(const Paths& p, const ScreenCase& c, int index) {
  std::string png = (p.scratch / ("screen" + std::to_string(index) + ".png")).string();
  std::vector<std::string> a = gameArgs(p, c, "picture");
  a.insert(a.end(), {"--headless", "--frames", "180", "--screenshot", png});
  return runToEnd(a) ? png : std::string();
}

inline std::vector<std::string> floorArgs(const Paths& p, const std::string& png) {
  return {p.floor, std::to_string(kWidth), std::to_string(kHeight), png};
}

// `--binary FILE` measures another build of the game (say, one from before a change).
inline bool readPaths(int argc, char** argv, Paths& p, const char* scratchName) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--binary" && i + 1 < argc) {
      p.binary = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--binary FILE]\n", argv[0]);
      return false;
    }
  }
  p.scratch = std::filesystem::temp_directory_path() / (std::string(scratchName) + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(p.scratch);
  return true;
}

}  // namespace bench
