#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "support/headless.h"

// Scenes are loaded by name (a number does not compile), so a misspelt name would only show as
// a warning when the player reaches that button. Every name the game's code loads must be one
// the build's scene list holds.
namespace twofold {
namespace {

namespace fs = std::filesystem;

TEST(SceneNames, EveryLoadInTheGameNamesASceneOfTheBuild) {
  static const std::regex load(R"((?:loadScene|LoadScene)\((?:[^,()]*(?:\(\))?, *)?"([^"]*)\")");
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TWOFOLD_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      for (std::sregex_iterator m(line.begin(), line.end(), load), end; m != end; ++m) names.insert((*m)[1]);
  }
  // The menu's buttons, the in-game menu and the entry screen load all four.
  ASSERT_GE(names.size(), 4u) << "the scan found too few loads; has the call changed its name?";
  testing::Headless h({.withGameScenes = true});
  for (const std::string& name : names) EXPECT_GE(h.engine().scenes().indexOf(name), 0) << '"' << name << '"';
}

}  // namespace
}  // namespace twofold
