#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace twofold {

// What the `twofold` program was asked to do. Empty paths mean "not asked for".
struct AppOptions {
  std::filesystem::path dataDir;    // empty: the user's data folder
  std::filesystem::path resources;  // empty: found next to the binary
  std::string scene;                // empty: the first scene of the build
  std::optional<uint32_t> seed;
  bool headless = false;
  bool touchFirst = false;  // play as a touch device would (--touch)
  std::string language;     // --language CODE: the game's words in this language; empty: as chosen
  long frames = 0;          // 0: until quit (headless: until the script is done)
  int width = 540;
  int height = 960;
  bool sizeGiven = false;
  std::filesystem::path script;
  std::filesystem::path screenshot;
  std::filesystem::path bareScreenshot;  // the last frame without its texts: what lies behind them
  std::filesystem::path dump;
  std::filesystem::path trace;
  std::filesystem::path announceLog;  // what the announcer says, for tests of the board in words
  // Store values written before the first scene loads (`--set KEY=VALUE`).
  std::vector<std::pair<std::string, std::string>> prefs;
  bool help = false;
  bool version = false;
};

struct CommandLineResult {
  bool ok = false;
  std::string error;  // one line naming what is wrong
  AppOptions options;
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, char** argv);
const char* commandLineHelp();

}  // namespace twofold
