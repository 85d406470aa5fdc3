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
  Main* menuThenPlay(testing::Headless& h, const std::string& skinButton = "1") {
    EXPECT_TRUE(h.loadScene("Menu"));
    h.steps(10);
    // The skin chooser reads the configuration for its names and count; a skin is chosen
    // when one is offered, else the player backs out and plays the classic board.
    EXPECT_TRUE(h.click("NewGameBtn"));
    h.steps(5);
    if (!h.click(skinButton)) {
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
  const char* expectedLine;  // a warning that names the problem; null when the file is usable
};

TEST_F(BadResources, AnyProjectConfigurationStillGivesAPlayableGame) {
  const ConfigCase cases[] = {
      {"missing", [](const fs::path& f) { fs::remove(f); }, "is missing or empty"},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, "is missing or empty"},
      {"not JSON", [](const fs::path& f) { std::ofstream(f) << "skinsInResorces = 4\n{{{"; }, "is not valid JSON"},
      {"an array", [](const fs::path& f) { std::ofstream(f) << "[1, 2, 3]"; }, "is not a JSON object"},
      {"huge", [](const fs::path& f) { std::ofstream(f) << "{\"x\": \"" << std::string(3 << 20, 'a') << "\"}"; },
       "is larger than 1 MiB"},
      {"odd types",
       [](const fs::path& f) {
         std::ofstream(f) << R"({"skinsInResorces": [4], "skinName_0": {"a": 1}, "skinName_1": null,
                                 "useSkinsCountHandicap": true, "SkinsCountHamdicap": -3})";
       },
       nullptr},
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
    menuThenPlay(*h);
    if (c.expectedLine) {
      EXPECT_TRUE(h->log().contains(c.expectedLine)) << [&] {
        std::string all;
        for (const auto& line : h->log().lines()) all += line.text + "\n";
        return all;
      }();
      int reports = 0;
      for (const auto& line : h->log().lines()) reports += line.text.find("Project configuration") != std::string::npos;
      EXPECT_EQ(reports, 1) << "reported once, not at every lookup";
    }
  }
}

// A PNG header claiming `w` x `h` pixels and nothing after it: the size alone must refuse it,
// before anything tries to decode (a real one of 16384x16384 would take gigabytes).
void writePngHeader(const fs::path& f, uint32_t w, uint32_t h) {
  const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  for (uint32_t v : {w, h}) {
    const char be[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.write(be, 4);
  }
  out.write("\x08\x06\x00\x00\x00", 5);
}

TEST_F(BadResources, ABrokenSkinPackFallsBackToTheFirstOne) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // given the picture without its extension
    const char* expectedLine;
  };
  const Case cases[] = {
      {"missing image", [](const fs::path& f) { fs::remove(f.string() + ".webp"); }, "is missing or is not"},
      {"not a picture",
       [](const fs::path& f) { std::ofstream(f.string() + ".webp", std::ios::trunc) << "GIF89a not really"; },
       "is missing or is not"},
      {"over the pixel cap",
       [](const fs::path& f) {
         fs::remove(f.string() + ".webp");
         writePngHeader(f.string() + ".png", 16384, 16384);
       },
       "is 16384x16384 pixels, more than the 4194304"},
      {"too long a side",
       [](const fs::path& f) {
         fs::remove(f.string() + ".webp");
         writePngHeader(f.string() + ".png", 8192, 2);
       },
       "is 8192x2 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "resources" / "Skin_2");
    fs::copy(fs::path(TWOFOLD_RESOURCES) / "Skin_2", root / "resources" / "Skin_2", fs::copy_options::recursive);
    fs::remove_all(root / "data");
    c.spoil(root / "resources" / "Skin_2" / "image_5");
    auto h = launch();
    Main* main = menuThenPlay(*h, "3");  // the third button offers Skin_2
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(h->log().contains("Skin_2 is missing or incomplete"));
    int refusals = 0;
    for (const auto& line : h->log().lines()) refusals += line.text.find(c.expectedLine) != std::string::npos;
    EXPECT_EQ(refusals, 1) << "one clear line for the picture";
    ASSERT_TRUE(main->arrayCurrentSkin[0]);
    EXPECT_EQ(main->arrayCurrentSkin[0]->name, "Skin_0/image_1");
  }
}

TEST_F(BadResources, APictureOfTheWrongSizeIsDrawnAtTheRightSize) {
  // An 8x8 picture in place of a 256x256 tile still fills its cell like the others.
  fs::copy_file(root / "resources" / "UI" / "white.webp", root / "resources" / "Skin_0" / "image_1.webp",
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
