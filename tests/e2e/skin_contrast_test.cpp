// Every skin seen by everyone: its digits against its tiles, its empty cells against its board,
// its round buttons against its backdrop, measured in the packaged pictures and in screenshots;
// and the Contrast skin's tiles told apart with any colour vision.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "e2e/colour_vision.h"
#include "e2e/e2e_support.h"
#include "e2e/picture.h"

namespace e2e {
namespace {

using colour::Rgb;
using colour::Vision;
using twofold::Json;

const char* kSkins[] = {"Sandstone", "Nightfall", "Seafoam", "Bubblegum", "Contrast"};
constexpr int kContrast = 4;
// The least a digit must reach against its tile: 4.5:1 everywhere, 7:1 on the Contrast skin.
double digitFloor(int skin) { return skin == kContrast ? 7.0 : 4.5; }

Rgb rgb(const Picture& p, int x, int y) {
  std::array<float, 3> c = p.colourAt(x, y);
  return {c[0], c[1], c[2]};
}

int alpha(const Picture& p, int x, int y) { return static_cast<const Uint8*>(p.s->pixels)[y * p.s->pitch + x * 4 + 3]; }

// The per-channel median, which leaves out the odd anti-aliased or compressed pixel.
Rgb median(std::vector<Rgb> v) {
  Rgb out{};
  if (v.empty()) return out;
  for (int k = 0; k < 3; ++k) {
    std::vector<double> ch;
    for (const Rgb& c : v) ch.push_back(c[k]);
    std::nth_element(ch.begin(), ch.begin() + ch.size() / 2, ch.end());
    out[k] = ch[ch.size() / 2];
  }
  return out;
}

double distance(const Rgb& a, const Rgb& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// A tile picture read back: the face colour row by row (from a strip left of every number), the
// digits' own colour (the pixels far from the face around them), and the worst ratio of the two
// over the rows the digits cover.
struct TileReading {
  Rgb face{};  // the face in the middle rows
  Rgb ink{};   // the digits
  double worst = 0;
  int inkPixels = 0;
};

TileReading readTile(const Picture& p) {
  const int side = p.s->w;  // 256; the face spans 10..246 and no number reaches left of 28
  auto faceAt = [&](int y) {
    std::vector<Rgb> strip;
    for (int x = side * 16 / 256; x <= side * 24 / 256; ++x) strip.push_back(rgb(p, x, y));
    return median(strip);
  };
  std::map<int, Rgb> faces;
  std::vector<Rgb> inkLike;
  std::vector<int> inkRows;
  for (int y = side * 40 / 256; y < side * 210 / 256; ++y) {
    faces[y] = faceAt(y);
    bool any = false;
    for (int x = side * 28 / 256; x < side * 228 / 256; ++x)
      if (alpha(p, x, y) == 255 && distance(rgb(p, x, y), faces[y]) > 0.35) {
        inkLike.push_back(rgb(p, x, y));
        any = true;
      }
    if (any) inkRows.push_back(y);
  }
  TileReading r;
  r.face = median({faces[side / 2 - 8], faces[side / 2], faces[side / 2 + 8]});
  r.ink = median(inkLike);
  r.inkPixels = static_cast<int>(inkLike.size());
  r.worst = 1e9;
  for (int y : inkRows) r.worst = std::min(r.worst, colour::contrast(r.ink, faces[y]));
  return r;
}

std::string hex(const Rgb& c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", int(c[0] * 255 + 0.5), int(c[1] * 255 + 0.5), int(c[2] * 255 + 0.5));
  return s;
}

fs::path resources() { return fs::path(TWOFOLD_RESOURCES); }

// Image k of a pack shows 2^k for k = 1..11 and 4096 for k = 13.
int valueOf(int k) { return k == 13 ? 4096 : 1 << k; }

std::vector<TileReading> readPack(int skin) {
  std::vector<TileReading> tiles;
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}) {
    Picture p(resources() / ("Skin_" + std::to_string(skin)) / ("image_" + std::to_string(k) + ".webp"));
    EXPECT_NE(p.s, nullptr) << IMG_GetError();
    tiles.push_back(p.s ? readTile(p) : TileReading{});
  }
  return tiles;
}

TEST(SkinPictures, EveryDigitReadsOnItsTileAndTheTwoAndFourStandApart) {
  for (int skin = 0; skin < 5; ++skin) {
    SCOPED_TRACE(kSkins[skin]);
    std::vector<TileReading> tiles = readPack(skin);
    std::ostringstream line;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const int value = valueOf(i == 11 ? 13 : static_cast<int>(i) + 1);
      EXPECT_GT(tiles[i].inkPixels, 500) << value << ": no digits found";
      EXPECT_GE(tiles[i].worst, digitFloor(skin))
          << value << ": digits " << hex(tiles[i].ink) << " on " << hex(tiles[i].face) << " at " << tiles[i].worst;
      line << " " << value << " " << (std::round(tiles[i].worst * 100) / 100);
    }
    std::printf("[ digits ] %-9s%s\n", kSkins[skin], line.str().c_str());
    const double twoFour = colour::deltaE2000(tiles[0].face, tiles[1].face);
    std::printf("[ 2 vs 4 ] %-9s dE2000 %.1f\n", kSkins[skin], twoFour);
    EXPECT_GE(twoFour, 10.0) << "the 2 and the 4 look alike";
  }
}

// The generic tiles, drawn when no pack can be drawn whole, and the ones past 4096 on every skin.
TEST(SkinPictures, EveryGenericTilesDigitsReadOnIt) {
  std::ostringstream line;
  for (int value = 2; value <= 131072; value *= 2) {
    Picture p(resources() / "Tiles" / ("tile_" + std::to_string(value) + ".webp"));
    ASSERT_NE(p.s, nullptr) << IMG_GetError();
    const TileReading t = readTile(p);
    EXPECT_GT(t.inkPixels, 500) << value << ": no digits found";
    EXPECT_GE(t.worst, 4.5) << value << ": digits " << hex(t.ink) << " on " << hex(t.face) << " at " << t.worst;
    line << " " << value << " " << (std::round(t.worst * 100) / 100);
  }
  std::printf("[ digits ] generic  %s\n", line.str().c_str());
}

// The empty cell's picture and the board's own slots against the board between them, for the
// three board sizes.
TEST(SkinPictures, EveryEmptyCellStandsOutFromItsBoard) {
  for (int skin = 0; skin < 5; ++skin) {
    SCOPED_TRACE(kSkins[skin]);
    Picture cell(resources() / ("Skin_" + std::to_string(skin)) / "image_12.webp");
    ASSERT_NE(cell.s, nullptr) << IMG_GetError();
    std::vector<Rgb> middle;
    for (int y = 112; y < 144; ++y)
      for (int x = 112; x < 144; ++x) middle.push_back(rgb(cell, x, y));
    const Rgb slot = median(middle);
    for (int n : {4, 6, 8}) {
      Picture board(resources() / "Boards" / ("Skin_" + std::to_string(skin)) /
                    ("board_" + std::to_string(n) + ".webp"));
      ASSERT_NE(board.s, nullptr) << IMG_GetError();
      const double c = board.s->w / (n + 0.5);
      std::vector<Rgb> gaps, slots;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
          // The gap between cells i and i + 1 of row j, and the middle of cell i.
          gaps.push_back(rgb(board, static_cast<int>((1.25 + i) * c), static_cast<int>((0.75 + j) * c)));
          slots.push_back(rgb(board, static_cast<int>((0.75 + i) * c), static_cast<int>((0.75 + j) * c)));
        }
      const Rgb gap = median(gaps);
      const double drawn = colour::contrast(slot, gap), own = colour::contrast(median(slots), gap);
      std::printf("[ cells  ] %-9s board %d: cell %s on board %s %.2f (the board's own slots %.2f)\n", kSkins[skin], n,
                  hex(slot).c_str(), hex(gap).c_str(), drawn, own);
      EXPECT_GE(std::min(drawn, own), 3.0) << "empty cells on the board of " << n;
    }
  }
}

// Every two values of the Contrast skin apart with any colour vision, and in greyscale darker
// with every value. Lightness alone cannot keep twelve tiles 10 apart (it spans 0 to 100, and 7:1
// digits leave no tile between L* 38 and 62), so in greyscale the floor is what that leaves.
TEST(SkinPictures, TheContrastSkinsTilesAreToldApartWithAnyColourVision) {
  std::vector<TileReading> tiles = readPack(kContrast);
  const Vision visions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
  for (Vision v : visions) {
    double least = 1e9;
    for (size_t i = 0; i < tiles.size(); ++i)
      for (size_t j = i + 1; j < tiles.size(); ++j) {
        const double d = colour::deltaE2000(colour::seenWith(v, tiles[i].face), colour::seenWith(v, tiles[j].face));
        least = std::min(least, d);
        EXPECT_GE(d, 10.0) << colour::name(v) << ": tiles " << valueOf(i == 11 ? 13 : i + 1) << " and "
                           << valueOf(j == 11 ? 13 : j + 1) << " are " << d << " apart";
      }
    std::printf("[ apart  ] Contrast, %-13s least dE2000 between two values %.1f\n", colour::name(v), least);
  }
  double least76 = 1e9, least2000 = 1e9;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Rgb grey = colour::seenWith(Vision::Greyscale, tiles[i].face);
    if (i > 0) {
      EXPECT_LT(colour::luminance(tiles[i].face), colour::luminance(tiles[i - 1].face))
          << "tile " << valueOf(i == 11 ? 13 : i + 1) << " is not darker than the one before";
    }
    for (size_t j = i + 1; j < tiles.size(); ++j) {
      const Rgb other = colour::seenWith(Vision::Greyscale, tiles[j].face);
      least76 = std::min(least76, colour::deltaE76(grey, other));
      least2000 = std::min(least2000, colour::deltaE2000(grey, other));
    }
  }
  std::printf("[ apart  ] Contrast, greyscale     least dE76 %.1f, dE2000 %.1f between two values\n", least76,
              least2000);
  EXPECT_GE(least76, 5.0);
}

// --------------------------------------------------------------- in the running game

struct WindowSize {
  int w, h;
};
constexpr WindowSize kWindowSizes[] = {{390, 844}, {820, 1180}, {1280, 720}, {844, 390}};

class SkinScreens : public BinaryTest {
 protected:
  // A screenshot and dump of `frames` frames with `skin` after `script`.
  Json shoot(int skin, const WindowSize& s, const std::string& script, long frames, fs::path& png,
             const std::string& more = "") {
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    png = dir_ / "shot.png";
    fs::path dump = dir_ / "dump.json", file = write("script.txt", script);
    Outcome r = run("--headless --seed 11 --size " + std::to_string(s.w) + "x" + std::to_string(s.h) + " --frames " +
                    std::to_string(frames) + " " + data() + " --set currentSkin=" + std::to_string(skin) +
                    " --set CurrentSkinName=" + kSkins[skin] + more + " --script '" + file.string() +
                    "' --screenshot '" + png.string() + "' --dump '" + dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return Json::parse(slurp(dump), nullptr, false);
  }
};

// The Contrast skin's game at every shape, read from the screenshot: each number's digits
// against its tile, and each empty cell against the board around it.
TEST_F(SkinScreens, TheContrastSkinReadsInTheGameAtEveryShape) {
  // A game in progress holding every number from 2 to 4096 and four empty cells.
  const std::string board = " --set 'ResumeBoard_4=1 4 100 2 4 8 16 32 64 128 256 512 1024 2048 4096 0 0 0 0'";
  for (const WindowSize& shape : kWindowSizes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    fs::path png;
    Json d = shoot(kContrast, shape, "30 click PlayClassicBtn\n", 120, png, board);
    ASSERT_TRUE(d.contains("board") && d["board"].is_object() && d["board"]["rect"].is_array());
    Picture pic(png);
    ASSERT_NE(pic.s, nullptr) << IMG_GetError();
    const int n = d["board"]["size"];
    const Json& cells = d["board"]["cells"];
    const Json& rect = d["board"]["rect"];
    const double x0 = rect[0], y0 = rect[1], cell = rect[2].get<double>() / (n + 0.5);
    // Which way the rows run on screen: the one where every empty cell shows the slot's black.
    auto centre = [&](int x, int y, bool down) {
      const double cx = x0 + (0.75 + x) * cell, cy = y0 + (down ? 0.75 + y : n - 0.25 - y) * cell;
      return std::pair<int, int>{static_cast<int>(cx), static_cast<int>(cy)};
    };
    int fits[2] = {0, 0}, empties = 0, numbers = 0;
    for (int down = 0; down < 2; ++down)
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
          auto [cx, cy] = centre(x, y, down);
          // Left of the middle, where a tile shows its face and never its digits.
          const bool dark = colour::luminance(rgb(pic, static_cast<int>(cx - 0.36 * cell), cy)) < 0.01;
          fits[down] += (cells[x][y].get<int>() == 0) == dark;
        }
    ASSERT_TRUE(fits[0] == n * n || fits[1] == n * n) << "the dumped board does not match the screenshot";
    const bool down = fits[1] == n * n;
    double worstDigit = 1e9, worstCell = 1e9;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        auto [cx, cy] = centre(x, y, down);
        const int value = cells[x][y];
        // The board just left of this cell, in the gap or the margin.
        const Rgb board = rgb(pic, static_cast<int>(cx - 0.5 * cell), cy);
        if (value == 0) {
          ++empties;
          worstCell = std::min(worstCell, colour::contrast(rgb(pic, cx, cy), board));
          continue;
        }
        ++numbers;
        // The face on the tile's left, clear of the digits; the digits as the pixel that reads best
        // in the tile's middle (the 98th in a hundred, leaving out stray ones).
        const Rgb face = rgb(pic, static_cast<int>(cx - 0.36 * cell), cy);
        std::vector<double> ratios;
        for (int y2 = static_cast<int>(cy - 0.25 * cell); y2 < cy + 0.25 * cell; ++y2)
          for (int x2 = static_cast<int>(cx - 0.3 * cell); x2 < cx + 0.3 * cell; ++x2)
            ratios.push_back(colour::contrast(rgb(pic, x2, y2), face));
        std::sort(ratios.begin(), ratios.end());
        const double digit = ratios[ratios.size() * 98 / 100];
        worstDigit = std::min(worstDigit, digit);
        EXPECT_GE(digit, 7.0) << value << " at " << x << "," << y;
      }
    EXPECT_GT(empties, 0);
    EXPECT_EQ(numbers, 12) << "the game in progress was not shown";
    EXPECT_GE(worstCell, 3.0);
    std::printf("[ screen ] Contrast %dx%d: %d numbers, worst digit %.2f; %d empty cells, worst %.2f\n", shape.w,
                shape.h, numbers, worstDigit, empties, worstCell);
  }
}

// The Menu's round buttons and the game's menu button against the backdrop beside them, on
// every skin at every shape.
TEST_F(SkinScreens, RoundButtonsStandOutFromEveryBackdrop) {
  for (int skin = 0; skin < 5; ++skin)
    for (const WindowSize& shape : kWindowSizes) {
      SCOPED_TRACE(std::string(kSkins[skin]) + " " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
      for (bool game : {false, true}) {
        fs::path png;
        Json d = shoot(skin, shape, game ? "30 click PlayClassicBtn\n" : "", game ? 120 : 40, png);
        Picture pic(png);
        ASSERT_NE(pic.s, nullptr) << IMG_GetError();
        int seen = 0;
        for (const Json& e : d["layout"]) {
          const std::string path = e["path"];
          const bool round = path.size() > 3 && (path.ends_with("HighscoresBtn") || path.ends_with("QuitBtn") ||
                                                 path.ends_with("/MenuButton"));
          if (!round) continue;
          ++seen;
          const double x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
          const int cy = static_cast<int>(y + h * 0.45);
          const Rgb body = rgb(pic, static_cast<int>(x + w * 0.2), cy);
          // The backdrop beside it: left of the leftmost, right of the rightmost button.
          const bool left = !path.ends_with("QuitBtn");
          const int bx = std::clamp(static_cast<int>(left ? x - w * 0.15 : x + w * 1.15), 0, shape.w - 1);
          const double ratio = colour::contrast(body, rgb(pic, bx, cy));
          EXPECT_GE(ratio, 3.0) << path << " " << hex(body) << " on " << hex(rgb(pic, bx, cy));
          std::printf("[ button ] %-9s %4dx%-4d %-28s %.2f\n", kSkins[skin], shape.w, shape.h,
                      path.substr(path.rfind('/') + 1).c_str(), ratio);
        }
        EXPECT_GT(seen, 0) << "no round button found";
      }
    }
}

// The keyboard's focus ring, on every skin's Menu and game: the pixels it changes, against what
// they showed without it, change by 3:1 or more over at least the area of a 2 px line round the
// focused control.
TEST_F(SkinScreens, TheFocusRingStandsOutOnEverySkin) {
  for (int skin = 0; skin < 5; ++skin)
    for (bool game : {false, true}) {
      SCOPED_TRACE(std::string(kSkins[skin]) + (game ? " game" : " Menu"));
      const std::string start = game ? "30 click PlayClassicBtn\n" : "";
      const long frames = game ? 140 : 60;
      fs::path plain, focused;
      shoot(skin, kWindowSizes[0], start, frames, plain);
      fs::rename(plain, dir_ / "plain.png");
      Json d = shoot(skin, kWindowSizes[0], start + std::to_string(frames - 20) + " key Tab\n", frames, focused);
      Picture without(dir_ / "plain.png"), with(focused);
      ASSERT_TRUE(without.s && with.s) << IMG_GetError();
      const Json* ring = nullptr;
      for (const Json& e : d["layout"])
        if (e["path"].get<std::string>().ends_with("/KeyboardFocus")) ring = &e;
      ASSERT_NE(ring, nullptr) << "Tab showed no focus ring";
      const double x = (*ring)["rect"][0], y = (*ring)["rect"][1], w = (*ring)["rect"][2], h = (*ring)["rect"][3];
      int changed = 0;
      for (int py = std::max(0, static_cast<int>(y)); py < std::min<double>(with.s->h, y + h); ++py)
        for (int px = std::max(0, static_cast<int>(x)); px < std::min<double>(with.s->w, x + w); ++px)
          changed += colour::contrast(rgb(with, px, py), rgb(without, px, py)) >= 3.0;
      // The focused control: the button centred in the ring's box.
      double cw = 0, ch = 0;
      for (const Json& e : d["layout"]) {
        if (!e.contains("button")) continue;
        const double ex = e["rect"][0], ey = e["rect"][1], ew = e["rect"][2], eh = e["rect"][3];
        if (std::fabs(ex + ew / 2 - (x + w / 2)) < 1.5 && std::fabs(ey + eh / 2 - (y + h / 2)) < 1.5 && ew < w) {
          cw = ew;
          ch = eh;
        }
      }
      ASSERT_GT(cw, 0) << "no button under the ring";
      const double line = 2.0 * 2.0 * (cw + ch);
      std::printf("[ focus  ] %-9s %-4s %d pixels change by 3:1 or more; a 2 px line round it is %.0f\n", kSkins[skin],
                  game ? "game" : "Menu", changed, line);
      EXPECT_GE(changed, line);
    }
}

}  // namespace
}  // namespace e2e
