// Broken packaged resources must never stop the game: each gets a clear log line and a safe
// default, and the player can still open the menu and play a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "board/main.h"
#include "board/plate.h"
#include "platform/render/renderers.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class BadResources : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("twofold-bad-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(TWOFOLD_RESOURCES, root / "resources", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root); }

  std::unique_ptr<testing::Headless> launch() {
    testing::Headless::Options o;
    o.resources = root / "resources";
    o.dataDir = root / "data";
    o.withGameScenes = true;
    auto h = std::make_unique<testing::Headless>(o);
    return h;
  }

  // The menu comes up and a game can be played on it; returns the played board controller.
  Main* menuThenPlay(testing::Headless& h, const std::string& skinButton = "1", bool skinOffered = false) {
    EXPECT_TRUE(h.loadScene("Menu"));
    h.steps(10);
    // The skin chooser reads the configuration for its names and count; a skin is chosen
    // when one is offered, else the player backs out and plays the classic board.
    EXPECT_TRUE(h.click("NewGameBtn"));
    h.steps(5);
    bool chose = h.click(skinButton);
    EXPECT_TRUE(chose || !skinOffered) << "skin button " << skinButton << " is not offered";
    if (!chose) {
      EXPECT_TRUE(h.click("SkinsBackBtn"));
      h.steps(2);
      EXPECT_TRUE(h.click("PlayClassicBtn"));
    }
    h.steps(2);
    EXPECT_EQ(h.engine().activeScene(), "Game");
    for (Key k : {Key::Left, Key::Up, Key::Right, Key::Down, Key::Left}) {
      h.pressKey(k);
      h.steps(20);
    }
    Main* main = Main::instance(h.engine());
    EXPECT_NE(main, nullptr);
    if (!main) return nullptr;
    int numbers = 0;
    for (int x = 0; x < main->boardSide(); ++x)
      for (int y = 0; y < main->boardSide(); ++y) numbers += main->plateAt(x, y)->number != 0;
    EXPECT_GE(numbers, 2) << "moves were played and numbers spawned";
    for (const auto& line : h.log().lines())
      EXPECT_NE(line.level, Log::Level::Error) << "an error reached the engine's boundary: " << line.text;
    return main;
  }

  fs::path root;
};

struct ConfigCase {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  const char* expectedLine;  // the one warning that names the problem
  bool builtIn;              // the file gives no table: the built-in configuration offers every skin
};

TEST_F(BadResources, AnyProjectConfigurationStillGivesAPlayableGame) {
  const ConfigCase cases[] = {
      {"missing", [](const fs::path& f) { fs::remove(f); }, "is missing or empty", true},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, "is missing or empty", true},
      {"not JSON", [](const fs::path& f) { std::ofstream(f) << "skinsInResorces = 4\n{{{"; }, "is not valid JSON", true},
      {"an array", [](const fs::path& f) { std::ofstream(f) << "[1, 2, 3]"; }, "is not a JSON object", true},
      {"huge", [](const fs::path& f) { std::ofstream(f) << "{\"x\": \"" << std::string(3 << 20, 'a') << "\"}"; },
       "is larger than 1 MiB", true},
      {"a key twice", [](const fs::path& f) { std::ofstream(f) << R"({"skinsInResorces": "2", "skinsInResorces": "3"})"; },
       "is not valid JSON", true},
      {"odd types",
       [](const fs::path& f) {
         std::ofstream(f) << R"({"skinsInResorces": [4], "skinName_0": {"a": 1}, "skinName_1": null,
                                 "useSkinsCountHandicap": true, "SkinsCountHamdicap": -3})";
       },
       "SkinsCountHamdicap = -3 is out of range", false},
      {"a negative skin count",
       [](const fs::path& f) { std::ofstream(f) << R"({"skinsInResorces": "4", "useSkinsCountHandicap": "1", "SkinsCountHamdicap": "-5", "skinName_0": "Sandstone"})"; },
       "SkinsCountHamdicap = -5 is out of range", false},
  };
  fs::path config = root / "resources" / "ProjectConfig.txt";
  std::string original;
  {
    std::ifstream in(config);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(config, std::ios::trunc) << original;
    fs::remove_all(root / "data");
    c.spoil(config);
    auto h = launch();
    menuThenPlay(*h, "1", c.builtIn);
    EXPECT_TRUE(h->log().contains(c.expectedLine)) << [&] {
      std::string all;
      for (const auto& line : h->log().lines()) all += line.text + "\n";
      return all;
    }();
    int reports = 0;
    for (const auto& line : h->log().lines()) reports += line.text.find("Project configuration") != std::string::npos;
    EXPECT_EQ(reports, 1) << "reported once, not at every lookup";
    EXPECT_GE(h->engine().prefs().getInt("ActualSkinsSize", -1), 0) << "a count below zero was stored";
    if (c.builtIn) {
      EXPECT_EQ(h->engine().prefs().getString("CurrentSkinName"), "Sandstone");
      EXPECT_EQ(h->engine().prefs().getInt("ActualSkinsSize", -1), 4);
    }
    // Started again on the same data: what the player chose is still there.
    std::string skinName = h->engine().prefs().getString("CurrentSkinName");
    h.reset();
    auto again = launch();
    EXPECT_EQ(again->engine().prefs().getString("CurrentSkinName"), skinName);
    EXPECT_TRUE(again->engine().prefs().hasKey("Highscore1"));
  }
}

TEST_F(BadResources, ABrokenSkinPackFallsBackToTheFirstOne) {
  const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
      {"missing image", [](const fs::path& f) { fs::remove(f); }},
      {"not a PNG", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "GIF89a not really a picture"; }},
  };
  for (const auto& [name, spoil] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(root / "resources" / "Skin_2");
    fs::copy(fs::path(TWOFOLD_RESOURCES) / "Skin_2", root / "resources" / "Skin_2", fs::copy_options::recursive);
    fs::remove_all(root / "data");
    spoil(root / "resources" / "Skin_2" / "image_5.png");
    auto h = launch();
    Main* main = menuThenPlay(*h, "3");  // the third button offers Skin_2
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(h->log().contains("Skin_2 is missing or incomplete"));
    ASSERT_TRUE(main->arrayCurrentSkin[0]);
    EXPECT_EQ(main->arrayCurrentSkin[0]->name, "Skin_0/image_1");
  }
}

TEST_F(BadResources, APictureOfTheWrongSizeIsDrawnAtTheRightSize) {
  // An 8x8 picture in place of a 256x256 tile still fills its cell like the others.
  fs::copy_file(root / "resources" / "UI" / "white.png", root / "resources" / "Skin_0" / "image_1.png",
                fs::copy_options::overwrite_existing);
  auto h = launch();
  Main* main = menuThenPlay(*h);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->arrayCurrentSkin[0]);
  ASSERT_TRUE(main->arrayCurrentSkin[1]);
  EXPECT_EQ(main->arrayCurrentSkin[0]->worldSize(), main->arrayCurrentSkin[1]->worldSize());
}

}  // namespace
}  // namespace twofold
