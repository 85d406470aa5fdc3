#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// The arrows of the house, read from the sources themselves so they cannot slip unnoticed:
// app -> scenes -> game folders -> platform/* -> platform/core, and SDL only in platform/sdl
// and the web entry. The game folders have an order of their own (kGameTiers).

namespace twofold {
namespace {

namespace fs = std::filesystem;

// The game folders, lowest first. A folder includes only folders of the tiers below its own:
// never one beside it, never one above. Where a lower folder has something to tell a higher
// one (the board's game over reaching the in-game menu and the interstitial, a watched
// advertisement reaching the continue), the scene joins them with a callback.
//   persistence, input  the stored values and their keys; the swipe readers and the input
//                rules a scene writes (they know no board), under everything
//   board, ads, decoration  the main board, the ad controller, the sprite mover: each needs
//                only stored values, and none knows the others
//   gridboard    the grid board, which reports to the main board's watcher interface
//   access       the board in words, which reads both boards
//   screens      the menus, panels and labels that show all of the above
//   skins        the skin chooser, which lays its choice over the screens' buttons
const std::vector<std::vector<std::string>> kGameTiers = {
    {"persistence", "input"}, {"board", "ads", "decoration"}, {"gridboard"}, {"access"}, {"screens"}, {"skins"},
};

// The tier of a game folder; -1 for anything else.
int tierOf(const std::string& top) {
  for (size_t t = 0; t < kGameTiers.size(); ++t)
    for (const auto& folder : kGameTiers[t])
      if (top == folder) return static_cast<int>(t);
  return -1;
}

bool isGameFolder(const std::string& top) { return tierOf(top) >= 0; }

std::string topOf(const std::string& path) { return path.substr(0, path.find('/')); }

bool under(const std::string& path, const std::string& folder) { return path.rfind(folder, 0) == 0; }

// What one file may not include, `file` and `target` both relative to src/ ("web/..." for the
// web entry). Empty when the include keeps the layers.
std::string brokenRule(const std::string& file, const std::string& target) {
  const std::string from = topOf(file), to = topOf(target);
  const bool sdlEntry = from == "app" || file == "web/main_web.cpp";
  if (under(target, "platform/sdl/") && !under(file, "platform/sdl/") && !sdlEntry)
    return "only platform/sdl and the program entries include platform/sdl";
  if (under(file, "platform/core/") && !under(target, "platform/core/")) return "platform/core includes only core";
  if (from == "platform" && to != "platform") return "platform includes no game folder, scene or app";
  if (under(file, "platform/render/") && (under(target, "platform/ui/") || target == "platform/engine.h"))
    return "render includes neither ui nor the engine";
  if (isGameFolder(from) && (to == "scenes" || to == "app")) return "game folders include no scene or app";
  if (isGameFolder(from) && isGameFolder(to) && from != to && tierOf(to) >= tierOf(from))
    return "a game folder includes only game folders below it: " + from +
           (tierOf(to) == tierOf(from) ? " stands beside " : " stands below ") + to;
  if (from == "scenes" && to == "app") return "scenes include no app";
  return {};
}

struct Finding {
  std::string file;
  int line;
  std::string rule;
};

// Every broken rule in the C++ files under root/src and in root/web (not below it: the browser
// test's packages live there).
std::vector<Finding> layeringViolations(const fs::path& root) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex sdlHeader(R"(^\s*#\s*include\s*<SDL)");
  static const std::regex sdlName(R"(\bSDL_\w)");
  std::vector<Finding> out;
  std::vector<fs::path> files;
  if (fs::exists(root / "src"))
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) files.push_back(entry.path());
  if (fs::exists(root / "web"))
    for (const auto& entry : fs::directory_iterator(root / "web")) files.push_back(entry.path());
  for (const fs::path& path : files) {
    const std::string ext = path.extension().string();
    if (!fs::is_regular_file(path) || (ext != ".h" && ext != ".cpp")) continue;
    std::string file = fs::relative(path, root / "src").generic_string();
    if (under(file, "../")) file = fs::relative(path, root).generic_string();
    const bool maySeeSdl = under(file, "platform/sdl/") || file == "web/main_web.cpp";
    const std::string top = topOf(file);
    if (!under(file, "web/") && top != "platform" && top != "scenes" && top != "app" && !isGameFolder(top))
      out.push_back({file, 0, "every folder of src/ has its place in the order (kGameTiers)"});
    std::ifstream in(path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch m;
      if (std::regex_search(text, m, quoted)) {
        std::string rule = brokenRule(file, m[1]);
        if (!rule.empty()) out.push_back({file, line, rule + " (" + m[1].str() + ")"});
      }
      const std::string code = text.substr(0, text.find("//"));
      if (!maySeeSdl && (std::regex_search(code, sdlHeader) || std::regex_search(code, sdlName)))
        out.push_back({file, line, "SDL appears only in platform/sdl and the web entry"});
    }
  }
  return out;
}

std::string describe(const std::vector<Finding>& findings) {
  std::string s;
  for (const auto& f : findings)
    s += "  " + f.file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.rule + "\n";
  return s;
}

TEST(Layering, TheSourceTreeKeepsItsLayers) {
  const fs::path root = TWOFOLD_SOURCE_DIR;
  ASSERT_TRUE(fs::exists(root / "src/platform/core/world.h")) << "sources not found under " << root;
  std::vector<Finding> findings = layeringViolations(root);
  EXPECT_TRUE(findings.empty()) << "includes that cross the layers:\n" << describe(findings);
}

// A scratch tree of one file each, so every rule is seen to fire, and to keep quiet where it should.
TEST(Layering, EachRuleFiresOnItsOwnBreakAndOnlyThere) {
  struct Case {
    const char* file;
    const char* line;
    const char* rule;  // nullptr: allowed
    int at = 2;        // the line named; 0 for the file as a whole
  } cases[] = {
      {"src/platform/pool/pool.cpp", "#include \"board/main.h\"", "platform includes no game folder"},
      {"src/platform/ui/ui.cpp", "#include \"scenes/scene_list.h\"", "platform includes no game folder"},
      {"src/platform/core/world.cpp", "#include \"platform/input/input.h\"", "platform/core includes only core"},
      {"src/platform/render/draw.cpp", "#include \"platform/ui/widgets.h\"", "render includes neither"},
      {"src/platform/render/view.cpp", "#include \"platform/engine.h\"", "render includes neither"},
      {"src/skins/skin.cpp", "#include \"platform/sdl/sdl_backend.h\"", "only platform/sdl and the program"},
      {"src/board/main.cpp", "  #include <SDL2/SDL.h>", "SDL appears only"},
      {"src/screens/menu.cpp", "int t = SDL_GetTicks();", "SDL appears only"},
      {"src/board/plate.h", "#include \"scenes/templates.h\"", "game folders include no scene"},
      {"src/scenes/menu.cpp", "#include \"app/game_hooks.h\"", "scenes include no app"},
      {"src/platform/core/object.h", "#include \"platform/core/log.h\"", nullptr},
      {"src/platform/ui/widgets.h", "#include \"platform/render/sprite.h\"", nullptr},
      {"src/platform/sdl/sdl_window.cpp", "#include <SDL.h>", nullptr},
      {"src/app/main.cpp", "#include \"platform/sdl/sdl_backend.h\"", nullptr},
      {"web/main_web.cpp", "#include \"platform/sdl/sdl_backend.h\"", nullptr},
      {"src/board/main.cpp", "// a note on the SDL_Init order", nullptr},
      {"src/scenes/game.cpp", "#include \"gridboard/grid_manager.h\"", nullptr},
      // The order of the game folders: upward and sideways fire, downward keeps quiet.
      {"src/board/main_spawn.cpp", "#include \"screens/game_menu_controller.h\"", "board stands below screens"},
      {"src/board/main_spawn.cpp", "#include \"ads/ads_controller.h\"", "board stands beside ads"},
      {"src/ads/ads_controller.cpp", "#include \"screens/game_menu_controller.h\"", "ads stands below screens"},
      {"src/persistence/save_manager.cpp", "#include \"board/main.h\"", "persistence stands below board"},
      {"src/board/main.h", "#include \"gridboard/tile.h\"", "board stands below gridboard"},
      {"src/input/touch_manager.cpp", "#include \"board/main.h\"", "input stands below board"},
      {"src/input/touch_manager.cpp", "#include \"persistence/pref_keys.h\"", "input stands beside persistence"},
      {"src/gridboard/grid_manager.h", "#include \"input/input_rules.h\"", nullptr},
      {"src/screens/arrow_pad.cpp", "#include \"skins/skin_handler.h\"", "screens stands below skins"},
      {"src/decoration/mover.cpp", "#include \"board/plate.h\"", "decoration stands beside board"},
      {"src/screens/game_menu_controller.cpp", "#include \"ads/ads_controller.h\"", nullptr},
      {"src/skins/skin_handler.cpp", "#include \"screens/game_controller.h\"", nullptr},
      {"src/gridboard/grid_manager.h", "#include \"board/board_watcher.h\"", nullptr},
      {"src/access/grid_words.cpp", "#include \"gridboard/tile.h\"", nullptr},
      {"src/board/main.cpp", "#include \"board/plate.h\"", nullptr},
      {"src/board/main.cpp", "#include \"persistence/pref_keys.h\"", nullptr},
      {"src/tools/helper.cpp", "int helper();", "every folder of src/ has its place", 0},
  };
  const fs::path root = fs::temp_directory_path() / ("twofold-layering-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories((root / c.file).parent_path());
    std::ofstream(root / c.file) << "#pragma once\n" << c.line << "\n";
    std::vector<Finding> findings = layeringViolations(root);
    if (!c.rule) {
      EXPECT_TRUE(findings.empty()) << c.file << ": " << c.line << "\n" << describe(findings);
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.file << ": " << c.line << "\n" << describe(findings);
    EXPECT_EQ(findings[0].line, c.at) << c.file;
    EXPECT_NE(findings[0].rule.find(c.rule), std::string::npos) << c.file << ": " << findings[0].rule;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace twofold
