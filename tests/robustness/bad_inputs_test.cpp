// Broken packaged resources must never stop the game: each gets a clear log line and a safe
// default, and the player can still open the menu and play a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

struct BadConfigCase {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  const char* expectedLine;  // the one warning that names the problem
  bool builtIn;              // the file gives no table: the built-in configuration offers every skin
};

TEST_F(BadResources, AnyProjectConfigurationStillGivesAPlayableGame) {
  const BadConfigCase cases[] = {
      {"missing", [](const fs::path& f) { fs::remove(f); }, "is missing or empty", true},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, "is missing or empty", true},
      {"not JSON", [](const fs::path& f) { std::ofstream(f) << "skinsInResorces = 4\n{{{"; }, "is not valid JSON",
       true},
      {"an array", [](const fs::path& f) { std::ofstream(f) << "[1, 2, 3]"; }, "is not a JSON object", true},
      {"huge", [](const fs::path& f) { std::ofstream(f) << "{\"x\": \"" << std::string(3 << 20, 'a') << "\"}"; },
       "is larger than 1 MiB", true},
      {"a key twice",
       [](const fs::path& f) { std::ofstream(f) << R"({"skinsInResorces": "2", "skinsInResorces": "3"})"; },
       "is not valid JSON", true},
      {"odd types",
       [](const fs::path& f) {
         std::ofstream(f) << R"({"skinsInResorces": [4], "skinName_0": {"a": 1}, "skinName_1": null,
                                 "useSkinsCountHandicap": true, "SkinsCountHamdicap": -3})";
       },
       "SkinsCountHamdicap = -3 is out of range", false},
      {"a negative skin count",
       [](const fs::path& f) {
         std::ofstream(f)
             << R"({"skinsInResorces": "4", "useSkinsCountHandicap": "1", "SkinsCountHamdicap": "-5", "skinName_0": "Sandstone"})";
       },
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
      EXPECT_EQ(h->engine().prefs().getInt("ActualSkinsSize", -1), 5);
    }
    // Started again on the same data: what the player chose is still there.
    std::string skinName = h->engine().prefs().getString("CurrentSkinName");
    h.reset();
    auto again = launch();
    EXPECT_EQ(again->engine().prefs().getString("CurrentSkinName"), skinName);
    EXPECT_TRUE(again->engine().prefs().hasKey("Highscore1"));
  }
}

// The number a cell picture shows, read from the file it came from; 0 for a plain one.
int numberShownBy(const std::string& picture) {
  int k = 0, value = 0;
  if (std::sscanf(picture.c_str(), "Skin_%*d/image_%d", &k) == 1) return k == 13 ? 4096 : k <= 11 ? 1 << k : -1;
  if (picture.find("/plain") != std::string::npos) return 0;
  if (std::sscanf(picture.c_str(), "Tiles/tile_%d", &value) == 1) return value;
  return -1;
}

// The shipped file of a picture named without its extension, whatever its format.
fs::path shipped(const fs::path& picture) {
  for (const char* ext : {".webp", ".jpg", ".png"})
    if (fs::exists(picture.string() + ext)) return picture.string() + ext;
  return picture.string() + ".webp";
}

void truncate(const fs::path& f) {
  const fs::path file = shipped(f);
  fs::resize_file(file, fs::file_size(file) / 2);
}

// In place of the picture, a PNG of `side` x `side2` pixels: whole, but too large to decode.
void oversize(const fs::path& f, uint32_t side, uint32_t side2) {
  fs::remove(shipped(f));
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&](const char* type, const std::string& data) {
    uint32_t n = static_cast<uint32_t>(data.size());
    png += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    std::string body = std::string(type, 4) + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
      crc ^= c;
      for (int b = 0; b < 8; ++b) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    png += body;
    png += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  };
  std::string ihdr;
  for (uint32_t v : {side, side2}) ihdr += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  ihdr += {8, 6, 0, 0, 0};  // 8-bit colour with alpha
  chunk("IHDR", ihdr);
  chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk("IEND", "");
  std::ofstream(f.string() + ".png", std::ios::binary | std::ios::trunc) << png;
}

struct PictureCase {
  const char* name;
  const char* button;  // the skin button clicked: its pack is the one chosen
  std::vector<std::string> spoiled;
  std::function<void(const fs::path&)> spoil;
  const char* shownPack;  // "Skin_3", or "Tiles" for the generic art, or "plain"
  const char* logged;     // the picture the one log line names
};

// A broken picture in the chosen pack: the next complete pack, else the generic tiles, else
// plain cells; never a picture of another number than the cell's.
TEST_F(BadResources, ABrokenPictureNeverShowsAWrongNumber) {
  auto remove = [](const fs::path& f) { fs::remove(shipped(f)); };
  auto sized = [](uint32_t w, uint32_t h) { return [w, h](const fs::path& f) { oversize(f, w, h); }; };
  std::vector<std::string> everyPack = {"Skin_0/image_4", "Skin_1/image_4", "Skin_2/image_4", "Skin_3/image_4",
                                        "Skin_4/image_4"};
  std::vector<std::string> everything = everyPack;
  for (int v = 2; v <= 4096; v *= 2) everything.push_back("Tiles/tile_" + std::to_string(v));
  const PictureCase cases[] = {
      {"missing picture", "3", {"Skin_2/image_5"}, remove, "Skin_3", "Skin_2/image_5"},
      {"not a PNG",
       "3",
       {"Skin_2/image_3"},
       [](const fs::path& f) { std::ofstream(shipped(f), std::ios::trunc) << "GIF89a not really a picture"; },
       "Skin_3",
       "Skin_2/image_3"},
      {"truncated", "3", {"Skin_2/image_1"}, truncate, "Skin_3", "Skin_2/image_1"},
      {"20000 x 20000", "3", {"Skin_2/image_2"}, sized(20000, 20000), "Skin_3", "Skin_2/image_2"},
      {"more pixels than the cap", "3", {"Skin_2/image_6"}, sized(3000, 3000), "Skin_3", "Skin_2/image_6"},
      {"one side too long", "3", {"Skin_2/image_8"}, sized(8192, 2), "Skin_3", "Skin_2/image_8"},
      {"the last pack wraps round to the first", "5", {"Skin_4/image_7"}, remove, "Skin_0", "Skin_4/image_7"},
      {"every pack broken", "3", everyPack, remove, "Tiles", "Skin_2/image_4"},
      {"every pack and the generic tiles broken", "3", everything, remove, "plain", "Skin_2/image_4"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "resources");
    fs::copy(TWOFOLD_RESOURCES, root / "resources", fs::copy_options::recursive);
    fs::remove_all(root / "data");
    for (const std::string& f : c.spoiled) c.spoil(root / "resources" / f);
    auto h = launch();
    Main* main = menuThenPlay(*h, c.button, true);
    ASSERT_NE(main, nullptr);
    const int chosen = h->engine().prefs().getInt("currentSkin", -1);
    int lines = 0;
    for (const auto& line : h->log().lines()) lines += line.text.find(c.logged) != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line names " << c.logged;

    // Every picture a cell can take, and every cell on the board, shows its own number.
    Plate* first = main->plateAt(0, 0);
    ASSERT_EQ(first->arraySprite.size(), 17u);
    for (size_t k = 0; k < first->arraySprite.size(); ++k) {
      ASSERT_TRUE(first->arraySprite[k]) << k;
      const std::string& name = first->arraySprite[k]->name;
      int shown = numberShownBy(name);
      EXPECT_TRUE(shown == 2 << k || (shown == 0 && std::string(c.shownPack) == "plain")) << name << " at " << k;
      if (k < 12) {
        EXPECT_NE(name.find(c.shownPack), std::string::npos) << name << " is not from " << c.shownPack;
      }
    }
    for (int x = 0; x < main->boardSide(); ++x)
      for (int y = 0; y < main->boardSide(); ++y) {
        Plate* plate = main->plateAt(x, y);
        if (plate->number == 0) continue;
        const SpriteRef& drawn = plate->getComponent<SpriteRenderer>()->sprite;
        ASSERT_TRUE(drawn);
        int shown = numberShownBy(drawn->name);
        EXPECT_TRUE(shown == plate->number || shown == 0) << drawn->name << " on a cell of " << plate->number;
      }

    // Started again: the player's choice of skin is kept, whatever was drawn instead.
    h.reset();
    auto again = launch();
    EXPECT_EQ(again->engine().prefs().getInt("currentSkin", -1), chosen);
  }
}

// A backdrop and board pictures that cannot load are drawn plain, never left out.
TEST_F(BadResources, ABrokenBackdropOrBoardPictureIsDrawnPlain) {
  for (const char* f : {"Backgrounds/bg_0", "Boards/Skin_0/board_4", "Boards/board_4"})
    truncate(root / "resources" / f);
  auto h = launch();
  ASSERT_NE(menuThenPlay(*h, "1", true), nullptr);
  GameObject* backdrop = h->engine().world().find("GameBackground");
  ASSERT_NE(backdrop, nullptr);
  const SpriteRef& sprite = backdrop->getComponent<SpriteRenderer>()->sprite;
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(sprite->texture && sprite->texture->path.empty()) << "a plain rectangle, not the broken file";
  GameObject* board = h->engine().world().find("TileGridBackground");
  ASSERT_NE(board, nullptr);
  const MaterialRef& material = board->getComponent<MeshRenderer>()->sharedMaterial;
  ASSERT_TRUE(material && material->mainTexture);
  EXPECT_TRUE(material->mainTexture->path.empty());
  EXPECT_TRUE(h->log().contains("Boards/board_4"));
  h.reset();
  EXPECT_EQ(launch()->engine().prefs().getInt("currentSkin", -1), 0);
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
