// The largest number the store can hold, shown everywhere the game shows a number, at every
// window shape: each stays on one line inside its own box, read back from the screenshot.
#include <algorithm>
#include <climits>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/picture.h"

namespace e2e {
namespace {

using twofold::Json;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;  // screenshot pixels, y down
};

struct Label {
  const char* path;  // in the dump's layout
  float r, g, b;     // the text's colour
};

struct Case {
  const char* name;
  const char* script;
  std::vector<Label> labels;
  // A 4 by 4 game in progress at the largest score: the Menu marks it, the board takes it back.
  const char* cells = "2 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
};

const std::string kMax = std::to_string(INT_MAX);

class NumberFit : public BinaryTest {
 protected:
  Json shoot(const std::string& size, const Case& c, const fs::path& png) {
    std::string sets = " --set BestOfSide_4=" + kMax + " --set CurrentScore=" + kMax;
    for (int i = 0; i < 10; ++i) sets += " --set Highscore" + std::to_string(i) + "=" + kMax;
    sets += " --set 'ResumeBoard_4=1 4 " + kMax + " " + c.cells + "'";
    fs::path script = write("script.txt", c.script);
    fs::path dump = dir_ / "dump.json";
    fs::remove_all(dir_ / "data");
    Outcome r =
        run("--headless --seed 5 --size " + size + " --frames 160 " + data() + " --set currentSkin=0" + sets +
            " --script '" + script.string() + "' --screenshot '" + png.string() + "' --dump '" + dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return Json::parse(slurp(dump));
  }

  static const Json* find(const Json& layout, const std::string& path) {
    for (const Json& e : layout)
      if (e["path"] == path) return &e;
    return nullptr;
  }

  static Box boxOf(const Json& e) { return {e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]}; }

  // The pixels of the label's colour in the band of rows of its box, across what it lies on:
  // their extent must lie inside the box and touch neither its top nor its bottom row (a second
  // line, or a line too tall, would run over them).
  static void inkInside(const Picture& pic, const Box& box, const Box& on, const Label& l, float leftLimit) {
    // Inside the rim of what it lies on (a card's rim and shadow are drawn dark), and no further
    // than a tenth of the box beside it (a neighbouring column's line stands further off).
    const int x0 = std::max({0, static_cast<int>(on.x + 0.06f * on.w), static_cast<int>(box.x - 0.1f * box.w)});
    const int x1 = std::min({pic.s->w, static_cast<int>(on.x + 0.94f * on.w), static_cast<int>(box.x + 1.1f * box.w)});
    const int y0 = std::max(0, static_cast<int>(box.y)), y1 = std::min(pic.s->h, static_cast<int>(box.y + box.h));
    int lo = INT_MAX, hi = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto c = pic.colourAt(x, y);
        if (std::abs(c[0] - l.r) + std::abs(c[1] - l.g) + std::abs(c[2] - l.b) > 0.12f) continue;
        lo = std::min(lo, x), hi = std::max(hi, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_LE(lo, hi) << l.path << ": no text drawn";
    EXPECT_GE(lo, static_cast<int>(std::max(box.x, leftLimit)) - 1) << l.path << " runs out at the left";
    EXPECT_LE(hi, static_cast<int>(box.x + box.w) + 1) << l.path << " runs out at the right";
    EXPECT_GT(top, y0) << l.path << " runs over its box's top";
    EXPECT_LT(bottom, y1 - 1) << l.path << " runs over its box's bottom";
    // The number is drawn, not cut to nothing: it takes a fair part of its box.
    EXPECT_GT(hi - lo, static_cast<int>(0.3f * std::min(box.w, static_cast<float>(pic.s->w))))
        << l.path << " is drawn too small";
  }
};

TEST_F(NumberFit, TheLargestScoreStaysOnOneLineInsideItsBoxAtEveryShape) {
  const float ink[3] = {0.20f, 0.18f, 0.26f}, accent[3] = {0.76f, 0.30f, 0.08f};
  const Case cases[] = {
      {"Game",
       "30 click PlayClassicBtn\n",
       {{"Canvas/ScoreBadge/ScoreText", 1.0f, 1.0f, 1.0f}, {"Canvas/BestScoreTag/BestScoreText", 1.0f, 1.0f, 1.0f}}},
      {"Scores",
       "30 click HighscoresBtn\n",
       {{"MenuCanvas/HighscoreCanvas/HighscoreCanvasCard/HighscoreLine1", accent[0], accent[1], accent[2]},
        {"MenuCanvas/HighscoreCanvas/HighscoreCanvasCard/HighscoreLine2", ink[0], ink[1], ink[2]}}},
      {"Menu", "", {{"MenuCanvas/SmallBtn/WaitingGame4/WaitingGame4Text", ink[0], ink[1], ink[2]}}},
      // A board taken back with no move left: the first key ends the game.
      {"GameOver",
       "30 click PlayClassicBtn\n70 key Left\n",
       {{"Canvas/GameOverPanel/GameOverPanelCard/ScoreTextInGameEnd", ink[0], ink[1], ink[2]}},
       "2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2"},
  };
  for (const char* size : {"390x844", "820x1180", "1280x720", "844x390", "667x375"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + size);
      const fs::path png = dir_ / "shot.png";
      const Json dump = shoot(size, c, png);
      Picture pic(png);
      ASSERT_NE(pic.s, nullptr);
      for (const Label& l : c.labels) {
        const Json* e = find(dump["layout"], l.path);
        ASSERT_NE(e, nullptr) << l.path;
        const std::string text = (*e)["text"]["text"];
        EXPECT_NE(text.find(kMax), std::string::npos) << l.path << " shows '" << text << "'";
        float left = 0.0f;
        // The score starts right of the trophy.
        if (const Json* trophy = find(dump["layout"], "Canvas/ScoreBadge/ScoreTrophy");
            trophy && std::string(l.path) == "Canvas/ScoreBadge/ScoreText")
          left = boxOf(*trophy).x + boxOf(*trophy).w;
        const std::string parent = std::string(l.path).substr(0, std::string(l.path).rfind('/'));
        const Json* under = find(dump["layout"], parent);
        ASSERT_NE(under, nullptr) << parent;
        inkInside(pic, boxOf(*e), boxOf(*under), l, left);
      }
      if (::testing::Test::HasFailure() && std::getenv("TWOFOLD_KEEP_E2E"))
        fs::copy_file(png, dir_ / (std::string(c.name) + size + ".png"), fs::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace e2e
