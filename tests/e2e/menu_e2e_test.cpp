// The way from the first screen into a game, through the real twofold binary.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "e2e/e2e_support.h"
#include "platform/storage/json.h"

namespace fs = std::filesystem;
using twofold::Json;

namespace {

class MenuE2e : public e2e::BinaryTest {
 protected:
  // Runs the binary from the Menu with `script`; returns the dump and leaves `<name>.png`.
  Json play(const std::string& name, const std::string& script) {
    fs::path scriptFile = write(name + ".txt", script);
    fs::path dump = dir_ / (name + ".json");
    Outcome r = run("--headless " + data() + " --scene Menu --script '" + scriptFile.string() + "' --dump '" +
                    dump.string() + "' --screenshot '" + shot(name).string() + "'");
    EXPECT_EQ(r.code, 0) << name << "\n" << r.err;
    std::ifstream in(dump);
    if (!in) {
      ADD_FAILURE() << "no dump from " << name;
      return Json();
    }
    return Json::parse(in);
  }
  fs::path shot(const std::string& name) const { return dir_ / (name + ".png"); }
};

// How many distinct colours a coarse sampling of the picture shows: a blank or failed frame has one.
int coloursIn(const fs::path& png, int& width, int& height) {
  SDL_Surface* raw = IMG_Load(png.string().c_str());
  if (!raw) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return 0;
  width = s->w;
  height = s->h;
  std::set<uint32_t> seen;
  for (int y = 0; y < s->h; y += 8)
    for (int x = 0; x < s->w; x += 8)
      seen.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xF0F0F0F0u);
  SDL_FreeSurface(s);
  return static_cast<int>(seen.size());
}

void expectPicture(const fs::path& png) {
  ASSERT_TRUE(fs::exists(png)) << png;
  int w = 0, h = 0;
  EXPECT_GT(coloursIn(png, w, h), 20) << png << " looks blank";
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}

// Reads the game a dump shows: an 8 x 8 board with a number on it and the skin's name label.
void expectBigGame(const Json& game, const std::string& skinName) {
  ASSERT_EQ(game.at("scene"), "Game");
  const Json& board = game.at("board");
  ASSERT_TRUE(board.is_object());
  EXPECT_EQ(board.at("size"), 8);
  auto cells = board.at("cells").get<std::vector<std::vector<int>>>();
  ASSERT_EQ(cells.size(), 8u);
  int numbers = 0;
  for (const auto& column : cells) {
    ASSERT_EQ(column.size(), 8u);
    for (int v : column) numbers += v != 0;
  }
  EXPECT_GE(numbers, 1) << "a fresh game starts with a number on the board";
  EXPECT_EQ(game.at("labels").at("Canvas/SkinNameText"), skinName);
  EXPECT_EQ(game.at("prefs").at("GameSize"), 2);
  EXPECT_EQ(game.at("prefs").at("CurrentSkinName"), skinName);
}

const char* kChooser = "MenuCanvas/SkinsChooserCanvas/SkinsChooserCanvasCard/ButtonsSkinsParent/";

TEST_F(MenuE2e, ClicksFromTheMenuIntoAnEightByEightGameWithTheChosenSkin) {
  // First as far as the open chooser, to read the skins it offers.
  Json menu = play("menu", "5 click BigBtn\n10 click NewGameBtn\n");
  ASSERT_EQ(menu.at("scene"), "Menu");
  const Json& buttons = menu.at("buttons");
  for (const char* b : {"BigBtn", "NewGameBtn", "SmallBtn", "MediumBtn"})
    EXPECT_TRUE(buttons.contains(std::string("MenuCanvas/") + b)) << b;
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(buttons.value(kChooser + std::to_string(n), false), true) << n;
  const std::string skin = menu.at("labels").value(std::string(kChooser) + "4/SkinLabel4", std::string());
  ASSERT_FALSE(skin.empty()) << "the fourth skin shows its name";
  expectPicture(shot("menu"));

  Json game = play("game", "5 click BigBtn\n10 click NewGameBtn\n20 click 4\n");
  expectBigGame(game, skin);
  EXPECT_EQ(game.at("prefs").at("currentSkin"), 3);
  expectPicture(shot("game"));
}

TEST_F(MenuE2e, TheKeyboardAloneGetsFromTheMenuIntoAGame) {
  // Tab wakes the focus on 4 x 4, the arrows walk to 8 x 8 and down to the chooser's button,
  // and down the chooser to the second skin.
  Json menu = play("menu",
                   "5 key Tab\n9 key Right\n13 key Right\n17 key Return\n21 key Down\n25 key Down\n"
                   "29 key Down\n33 key Return\n");
  ASSERT_EQ(menu.at("scene"), "Menu");
  EXPECT_EQ(menu.at("prefs").at("GameSize"), 2);
  EXPECT_TRUE(menu.at("buttons").contains(std::string(kChooser) + "2")) << "the chooser is open";
  const std::string skin = menu.at("labels").value(std::string(kChooser) + "2/SkinLabel2", std::string());
  ASSERT_FALSE(skin.empty());
  expectPicture(shot("menu"));

  Json game = play("game",
                   "5 key Tab\n9 key Right\n13 key Right\n17 key Return\n21 key Down\n25 key Down\n"
                   "29 key Down\n33 key Return\n40 key Down\n44 key Return\n");
  expectBigGame(game, skin);
  EXPECT_EQ(game.at("prefs").at("currentSkin"), 1);
  expectPicture(shot("game"));
}

}  // namespace
