// Every letter the game draws comes from a face that has it: the game's own, or for CJK the
// cut made from the catalogues (or Debian's whole collection), in the shapes of the language.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/lang/catalog.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/sdl_renderer.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// What a .po file's translations say (or, with "msgid", what it translates), each with its
// continuation lines, unescaped.
std::vector<std::string> translations(const fs::path& po, const std::string& field = "msgstr") {
  std::vector<std::string> out;
  std::ifstream in(po);
  std::string line;
  bool inside = false;
  auto unquote = [](const std::string& q) {
    std::string s;
    for (size_t i = 0; i < q.size(); ++i) {
      if (q[i] == '\\' && i + 1 < q.size()) {
        char e = q[++i];
        s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      } else {
        s += q[i];
      }
    }
    return s;
  };
  while (std::getline(in, line)) {
    const size_t open = line.find('"'), close = line.rfind('"');
    const bool quoted = open != std::string::npos && close > open;
    if (line.rfind(field, 0) == 0 && quoted) {
      out.push_back(unquote(line.substr(open + 1, close - open - 1)));
      inside = true;
    } else if (inside && line.rfind("\"", 0) == 0 && quoted) {
      out.back() += unquote(line.substr(open + 1, close - open - 1));
    } else {
      inside = false;
    }
  }
  return out;
}

class TextGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0);
    ASSERT_EQ(TTF_Init(), 0);
    target = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
  }
  void TearDown() override {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    TTF_Quit();
    SDL_Quit();
  }

  static DrawList label(const std::string& text, const std::string& language, float width = 380.0f,
                        float height = 180.0f) {
    DrawList list;
    list.language = language;
    DrawItem t;
    t.kind = DrawItem::Kind::Text;
    t.text = text;
    t.fontSize = 28.0f;
    t.corners[0] = {10, 10};
    t.corners[1] = {10 + width, 10};
    t.corners[2] = {10 + width, 10 + height};
    t.corners[3] = {10, 10 + height};
    list.items.push_back(t);
    return list;
  }

  // The letters of `text` that were drawn as boxes.
  long long missing(SdlRenderer& painter, const std::string& text, const std::string& language) {
    const long long before = painter.missingGlyphs();
    painter.draw(label(text, language), 200);
    return painter.missingGlyphs() - before;
  }

  // How many rows of the picture have ink.
  int inkRows() const {
    int rows = 0;
    for (int y = 0; y < target->h; ++y)
      for (int x = 0; x < target->w; ++x)
        if ((static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x] & 0xff) > 40) {
          ++rows;
          break;
        }
    return rows;
  }

  std::vector<Uint32> pixels() const {
    const Uint32* p = static_cast<const Uint32*>(target->pixels);
    return std::vector<Uint32>(p, p + target->w * target->h);
  }

  const fs::path font = fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf";
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
};

TEST_F(TextGlyphs, EveryScriptIsDrawnWithoutBoxesAndALetterNoFaceHasIsCounted) {
  const fs::path collection = TWOFOLD_CJK_COLLECTION;
  if (!fs::exists(collection)) GTEST_SKIP() << "no " << collection << " (fonts-noto-cjk)";
  SdlRenderer painter(sdl, font, collection.parent_path().string());
  const struct {
    const char* text;
    const char* language;
  } samples[] = {
      {"Новая игра: «Лучший счёт» — 12 345", "ru"},
      {"Νέο παιχνίδι · Καλύτερο σκορ", "el"},
      {"Größte Zahl: 2048 — Überspringen", "de"},
      {"新しいゲーム「スコア」。ランキング", "ja"},
      {"新游戏：最高分，排行榜。", "zh_CN"},
      {"새 게임 · 최고 점수", "ko"},
      {"Score 得分 スコア 점수", ""},  // three scripts, one line
  };
  for (const auto& s : samples) EXPECT_EQ(missing(painter, s.text, s.language), 0) << s.text;
  // A letter in no face at all is told apart, so the counts above can fail.
  EXPECT_EQ(missing(painter, "Smile \U0001F600 \U000E0100", ""), 2);
  // Without the CJK faces the same words are boxes.
  SdlRenderer latinOnly(sdl, font);
  EXPECT_EQ(missing(latinOnly, "新游戏", "zh_CN"), 3);
  EXPECT_EQ(missing(latinOnly, "Новая игра", "ru"), 0);
}

TEST_F(TextGlyphs, HanCharactersTakeTheShapesOfTheLanguageShown) {
  const fs::path collection = TWOFOLD_CJK_COLLECTION;
  if (!fs::exists(collection)) GTEST_SKIP() << "no " << collection << " (fonts-noto-cjk)";
  SdlRenderer painter(sdl, font, collection.parent_path().string());
  // 骨 and 直 are drawn differently in Japan and in China.
  painter.draw(label("骨直", "ja"), 200);
  const std::vector<Uint32> japanese = pixels();
  painter.draw(label("骨直", "zh_CN"), 200);
  EXPECT_NE(pixels(), japanese);
  painter.draw(label("骨直", "ja"), 200);
  EXPECT_EQ(pixels(), japanese);
}

TEST_F(TextGlyphs, AFontThatArrivesLaterFillsInTextsDrawnWithoutIt) {
  const fs::path collection = TWOFOLD_CJK_COLLECTION;
  if (!fs::exists(collection)) GTEST_SKIP() << "no " << collection << " (fonts-noto-cjk)";
  const fs::path folder = fs::temp_directory_path() / ("twofold-fonts-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  SdlRenderer painter(sdl, font, folder.string());
  EXPECT_EQ(missing(painter, "新しいゲーム", "ja"), 6);
  painter.draw(label("新しいゲーム", "ja"), 200);
  const std::vector<Uint32> boxes = pixels();
  // As the page's fetch puts the language's font in place.
  fs::create_symlink(collection, folder / "NotoSansCJK-Bold.ttc");
  painter.fontsChanged();
  EXPECT_EQ(missing(painter, "新しいゲーム", "ja"), 0);
  EXPECT_NE(pixels(), boxes);
  fs::remove_all(folder);
}

TEST_F(TextGlyphs, LinesThatRunOutOfTheirBoxAreDrawnSmallerWrappedAgain) {
  SdlRenderer painter(sdl, font);
  const std::string howTo = "Schiebe jede Zahl an eine Wand; gleiche Zahlen verschmelzen zu ihrer Summe.";
  painter.draw(label(howTo, "de", 300, 180), 200);
  const int roomy = inkRows();
  painter.draw(label(howTo, "de", 300, 70), 200);
  const int tight = inkRows();
  EXPECT_GT(roomy, 70);  // at its own size it needs more than 70 rows
  EXPECT_LE(tight, 72);
  EXPECT_GT(tight, 35);  // smaller, not gone
}

TEST_F(TextGlyphs, EveryCatalogueEntryHasItsLettersInTheFontsTheBuildCut) {
  std::vector<fs::path> catalogues;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(TWOFOLD_PO_DIR, ec))
    if (e.path().extension() == ".po") catalogues.push_back(e.path());
  if (catalogues.empty()) GTEST_SKIP() << "no catalogues in " << TWOFOLD_PO_DIR;
  // Only the game's face and the build's cuts: what a player without fonts-noto-cjk gets.
  SdlRenderer painter(sdl, font, TWOFOLD_CJK_FONTS);
  size_t drawn = 0;
  for (const fs::path& po : catalogues) {
    const std::string language = po.stem().string();
    std::vector<std::string> texts = translations(po);
    // The language list shows every language in its own name, whatever the language in use.
    for (const lang::Language& l : lang::languages()) texts.push_back(l.ownName);
    for (const std::string& text : texts) {
      // The header entry is for gettext, not for the player.
      if (text.empty() || text.rfind("Project-Id-Version:", 0) == 0) continue;
      EXPECT_EQ(missing(painter, text, language), 0) << po.filename() << ": " << text;
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 0u);
  // The pseudo-language's accented English, and the language list in English.
  for (const std::string& english : translations(fs::path(TWOFOLD_PO_DIR) / "twofold.pot", "msgid")) {
    if (english.empty()) continue;
    EXPECT_EQ(missing(painter, lang::pseudo(english), lang::kPseudo), 0) << english;
  }
  for (const lang::Language& l : lang::languages()) EXPECT_EQ(missing(painter, l.ownName, "en"), 0) << l.ownName;
}

}  // namespace
}  // namespace twofold
