// Every screen and overlay, reached by clicks from the Menu as a player would, at four window
// shapes and with every skin: read back from the dump's layout and the screenshot.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "e2e/e2e_support.h"
#include "e2e/picture.h"

namespace e2e {
namespace {

using twofold::Json;

struct Shape {
  int w, h;
};
constexpr Shape kShapes[] = {{390, 844}, {820, 1180}, {1280, 720}, {844, 390}, {667, 375}};
// Phones on their side: the shortest windows, where a shrunk portrait column would put type and
// targets below what a thumb and an eye can use.
bool phoneOnItsSide(const Shape& s) { return s.h <= 400 && s.w > s.h; }
const char* kSkinNames[] = {"Sandstone", "Nightfall", "Seafoam", "Bubblegum", "Contrast"};

struct Screen {
  const char* name;
  std::vector<const char*> clicks;  // from the Menu, 25 frames apart; "key K" presses K instead
  const char* set = "";             // more --set options
  bool gameOver = false;            // plays random keys on the small board until the panel is up
  bool fingerSized = false;         // every control it shows is at least 44 by 44 pixels
  bool gridOver = false;            // the grid board shows its game-over card
};

const Screen kScreens[] = {
    {"Menu", {}},
    {"MenuHowTo", {"HowToBtn"}},
    {"MenuSkins", {"NewGameBtn"}},
    {"MenuScores", {"HighscoresBtn"}},
    {"Options", {"OptionsBtn"}, "", false, true},
    {"OptionsSoundOff", {"OptionsBtn", "SoundSwitch", "MusicSwitch"}, "", false, true},
    {"OptionsAccessOn", {"OptionsBtn", "SpeakMovesSwitch", "ArrowButtonsSwitch", "AnimationsSwitch"}, "", false, true},
    {"OptionsHowTo", {"OptionsBtn", "OptionsHowToBtn"}, "", false, true},
    {"OptionsHowToClosed", {"OptionsBtn", "OptionsHowToBtn", "BackToOptionsBtn"}, "", false, true},
    {"Game", {"PlayClassicBtn"}},
    {"GameBig", {"PlayClassicBtn"}, "--set GameSize=2"},
    {"GameMenu", {"PlayClassicBtn", "MenuButton"}},
    {"GameArrows", {"PlayClassicBtn"}, "--set ArrowButtons=1"},
    {"GameArrowsBig", {"PlayClassicBtn"}, "--set ArrowButtons=1 --set GameSize=2"},
    {"GameArrowsMenu", {"PlayClassicBtn", "MenuButton"}, "--set ArrowButtons=1"},
    {"GameOver", {"PlayClassicBtn"}, "", true},
    {"Grid", {"OptionsBtn", "StartGridBtn"}},
    {"GridHowTo", {"OptionsBtn", "StartGridBtn", "HowToButton"}},
    {"GridDiagnostics", {"OptionsBtn", "StartGridBtn", "DiagnosticsButton"}},
    // A stored board with one move left, and no move after it.
    {"GridGameOver",
     {"OptionsBtn", "StartGridBtn", "key Right"},
     "--set 'GridBoardGame=1 100 2 4 2 4 4 2 4 2 8 4 2 4 16 8 16 0'",
     false,
     false,
     true},
    // A touch device's how-tos have words of their own.
    {"MenuHowToTouch", {"HowToBtn"}, "--touch"},
    {"OptionsHowToTouch", {"OptionsBtn", "OptionsHowToBtn"}, "--touch", false, true},
    {"GridHowToTouch", {"OptionsBtn", "StartGridBtn", "HowToButton"}, "--touch"},
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // screenshot pixels, y down
  explicit Rect(const Json& j) : x(j[0]), y(j[1]), w(j[2]), h(j[3]) {}
  Rect(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
  bool overlaps(const Rect& o) const {
    return std::min(x + w, o.x + o.w) - std::max(x, o.x) > 1.0f && std::min(y + h, o.y + o.h) - std::max(y, o.y) > 1.0f;
  }
  bool inside(const Shape& s) const { return x >= -0.5f && y >= -0.5f && x + w <= s.w + 0.5f && y + h <= s.h + 0.5f; }
  bool covers(const Shape& s) const { return x <= 0.5f && y <= 0.5f && x + w >= s.w - 0.5f && y + h >= s.h - 0.5f; }
};

using e2e::Picture;

float luminance(std::array<float, 3> c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c[0]) + 0.7152f * lin(c[1]) + 0.0722f * lin(c[2]);
}

float contrast(std::array<float, 3> a, std::array<float, 3> b) {
  float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool drawn(const Json& e) {
  if (e.contains("text") && !e["text"]["text"].get<std::string>().empty()) return true;
  return e.contains("image") && e["image"]["color"][3].get<float>() > 0.01f;
}

bool within(const std::string& path, const std::string& ancestor) {
  return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
         path[ancestor.size()] == '/';
}

class ScreenChecker : public BinaryTest {
 protected:
  bool fingerSized_ = false;
  struct Ink {
    std::string path, words;
    Rect at;  // where the label's letters are drawn
  };
  std::vector<Ink> inks_;
  std::vector<std::pair<std::string, Rect>> places_;  // where the screenshot drew each text
  std::vector<bool> placed_;                          // matched to a label
  // The frame at which random play on the small board shows the game-over panel; 0 if never.
  long findGameOver(const std::string& keys) {
    fs::path script = write("find.txt", keys), trace = dir_ / "find.jsonl";
    Outcome r = run("--headless --seed 5 --size 390x844 --frames 9000 --data-dir '" + (dir_ / "find").string() +
                    "' --script '" + script.string() + "' --trace '" + trace.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    for (const Json& line : readTrace(trace))
      if (line.value("scene", "") == "Game" && line.value("gameOver", false)) return line["frame"].get<long>();
    return 0;
  }

  void check(const Json& dump, const Picture& pic, const Picture& bare, const Shape& shape, const std::string& where) {
    SCOPED_TRACE(where);
    const Json& layout = dump.at("layout");
    inks_.clear();
    places_.clear();
    for (const Json& p : dump.value("drawnTexts", Json::array())) places_.push_back({p["text"], Rect(p["rect"])});
    placed_.assign(places_.size(), false);
    ASSERT_FALSE(places_.empty()) << "the dump says nowhere where its texts were drawn";
    // The last panel that covers the screen and takes the pointer: what lies under it is out of
    // sight and out of reach.
    size_t modal = 0;
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].contains("image") && layout[i]["image"]["raycast"].get<bool>() &&
          Rect(layout[i]["rect"]).covers(shape))
        modal = i;
    for (size_t i = 0; i < layout.size(); ++i) {
      const Json& e = layout[i];
      const std::string path = e["path"];
      const Rect r(e["rect"]);
      const bool hidden = i < modal;
      // Whatever takes the pointer is on screen: a panel waiting half off screen takes no click.
      if (e.contains("image") && e["image"]["raycast"].get<bool>() && drawn(e)) {
        EXPECT_TRUE(r.inside(shape) || r.covers(shape)) << path << " takes the pointer partly off screen";
      }
      if (e.contains("button")) checkButton(layout, i, shape);
      // A control a finger can hit: 44 by 44 at the least (an arrow button on any screen, every
      // control of a screen that promises it).
      const bool arrow = path.find("ArrowButtons/") != std::string::npos;
      // A phone on its side: there too every control is 44 by 44 and every line of text 12
      // pixels high at the least.
      const bool sideways = phoneOnItsSide(shape);
      if (e.contains("button") && !hidden && (fingerSized_ || arrow || sideways)) {
        EXPECT_GE(r.w, 44.0f) << path << " is too narrow for a finger";
        EXPECT_GE(r.h, 44.0f) << path << " is too low for a finger";
      }
      if (!hidden && e.contains("text") && !e["text"]["text"].get<std::string>().empty()) {
        checkWords(layout, i, pic, bare, shape);
        // The test banner stands in for the ad network's own, drawn at its size, not ours.
        if (sideways && path.rfind("TestBanner/", 0) != 0) {
          EXPECT_GE(e["text"]["fontSize"].get<float>(), 12.0f)
              << path << " '" << e["text"]["text"].get<std::string>() << "' is too small to read";
        }
      }
    }
    // Two labels' letters never meet (nor their anti-aliased edges, a pixel apart).
    for (size_t a = 0; a < inks_.size(); ++a)
      for (size_t b = a + 1; b < inks_.size(); ++b) {
        const Rect& p = inks_[a].at;
        const Rect q(inks_[b].at.x - 1.0f, inks_[b].at.y - 1.0f, inks_[b].at.w + 2.0f, inks_[b].at.h + 2.0f);
        EXPECT_FALSE(p.overlaps(q)) << inks_[a].path << " '" << inks_[a].words << "' meets " << inks_[b].path << " '"
                                    << inks_[b].words << "'";
      }
    for (const char* board : {"board", "grid"}) {
      if (!dump.contains(board) || !dump[board].is_object() || !dump[board].contains("rect") ||
          dump[board]["rect"].is_null())
        continue;
      const Rect b(dump[board]["rect"]);
      EXPECT_TRUE(b.inside(shape)) << board << " is clipped";
      if (dump[board].contains("picture")) {
        EXPECT_TRUE(Rect(dump[board]["picture"]).inside(shape)) << board << "'s picture is clipped";
      }
      if (shape.w > shape.h) {
        EXPECT_GE(b.h, 0.8f * shape.h) << board << " is small in landscape";
      }
      if (modal > 0) continue;  // a card over the board is meant to be
      for (const Json& e : layout)
        if (drawn(e) && !Rect(e["rect"]).covers(shape)) {
          EXPECT_FALSE(Rect(e["rect"]).overlaps(b)) << e["path"] << " lies over the " << board;
        }
    }
  }

  // On screen, reached by a click at its centre, and under nothing drawn later; or, under a
  // modal panel that covers the screen, out of reach.
  void checkButton(const Json& layout, size_t i, const Shape& shape) {
    const std::string path = layout[i]["path"];
    const Rect r(layout[i]["rect"]);
    bool underModal = false;
    for (size_t j = i + 1; j < layout.size(); ++j) {
      const Json& o = layout[j];
      underModal |= !within(o["path"], path) && o.contains("image") && o["image"]["raycast"].get<bool>() &&
                    Rect(o["rect"]).covers(shape);
    }
    const Json& b = layout[i]["button"];
    if (underModal) {
      EXPECT_FALSE(b["reachable"].get<bool>()) << path << " is clickable through a modal panel";
      return;
    }
    EXPECT_TRUE(r.inside(shape)) << path << " is partly off screen";
    if (b["interactable"].get<bool>()) {
      EXPECT_TRUE(b["reachable"].get<bool>()) << path << " cannot be clicked";
    }
    for (size_t j = i + 1; j < layout.size(); ++j) {
      const Json& o = layout[j];
      if (within(o["path"], path) || !drawn(o)) continue;
      EXPECT_FALSE(r.overlaps(Rect(o["rect"]))) << path << " lies under " << o["path"].get<std::string>();
    }
  }

  // A label's own pixels are where the screenshot differs from the same frame drawn without
  // its texts, inside the box of its letters, whatever the script: each is read against what
  // lies right behind it.
  static int difference(const Picture& a, const Picture& b, int x, int y) {
    std::array<int, 3> p = a.at(x, y), q = b.at(x, y);
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
  }

  // Where the screenshot drew the letters of layout entry `e`: the unused place with its words
  // nearest to its box's centre; null when it was not drawn.
  const Rect* placeOf(const Json& e) {
    const Rect r(e["rect"]);
    const std::string words = e["text"]["text"];
    const Rect* best = nullptr;
    size_t at = 0;
    float bestDistance = 0.0f;
    for (size_t k = 0; k < places_.size(); ++k) {
      if (placed_[k] || places_[k].first != words) continue;
      const Rect& p = places_[k].second;
      const float dx = p.x + p.w * 0.5f - (r.x + r.w * 0.5f), dy = p.y + p.h * 0.5f - (r.y + r.h * 0.5f);
      if (!best || dx * dx + dy * dy < bestDistance) best = &p, at = k, bestDistance = dx * dx + dy * dy;
    }
    if (best) placed_[at] = true;
    return best;
  }

  void checkWords(const Json& layout, size_t i, const Picture& pic, const Picture& bare, const Shape& shape) {
    const Json& e = layout[i];
    const std::string path = e["path"], words = e["text"]["text"];
    const Rect r(e["rect"]);
    const Rect* place = placeOf(e);
    if (!place) return;
    const Json& c = e["text"]["color"];
    const float alpha = c[3];
    const int x0 = std::max(0, static_cast<int>(std::floor(place->x))),
              x1 = std::min(shape.w, static_cast<int>(std::ceil(place->x + place->w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(place->y))),
              y1 = std::min(shape.h, static_cast<int>(std::ceil(place->y + place->h)));
    std::vector<float> ratios;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (difference(pic, bare, x, y) < 8) continue;
        std::array<float, 3> bg = bare.colourAt(x, y), ink;
        for (int k = 0; k < 3; ++k) ink[k] = alpha * c[k].get<float>() + (1.0f - alpha) * bg[k];
        ratios.push_back(contrast(ink, bg));
      }
    if (ratios.empty()) return;  // covered, or faded out
    // The worst of what lies behind, leaving out a sliver of strays (a neighbour's edge).
    std::sort(ratios.begin(), ratios.end());
    const float worst = ratios[ratios.size() / 20];
    EXPECT_GE(worst, 4.5f) << path << " '" << words << "' has contrast " << worst;
    const Rect& ink = *place;
    inks_.push_back({path, words, ink});
    // The letters stay in their box: none cut off by a smaller box, none over a neighbour.
    EXPECT_TRUE(ink.x >= r.x - 1.5f && ink.y >= r.y - 1.5f && ink.x + ink.w <= r.x + r.w + 1.5f &&
                ink.y + ink.h <= r.y + r.h + 1.5f)
        << path << " '" << words << "' runs out of its box";
    // The words stand clear of the pictures beside them in their control (an icon): what they
    // lie on (a button, a card) holds their whole box.
    const std::string parent = path.substr(0, path.rfind('/'));
    for (const Json& o : layout) {
      const std::string other = o["path"];
      if (other == path || !o.contains("image") || !drawn(o) || !within(other, parent) || within(path, other)) continue;
      Rect b(o["rect"]);
      if (b.x <= r.x + 0.5f && b.y <= r.y + 0.5f && b.x + b.w >= r.x + r.w - 0.5f && b.y + b.h >= r.y + r.h - 0.5f)
        continue;
      // An icon's picture leaves a tenth of its box free at each side.
      b = Rect(b.x + 0.1f * b.w, b.y, 0.8f * b.w, b.h);
      EXPECT_FALSE(ink.overlaps(b)) << path << " '" << words << "' reaches " << other;
    }
  }

  // Reaches `screen` from the Menu at each of `shapes` with each of `skins`, in each of
  // `languages` ("": the headless default, English), and checks what it shows.
  void checkScreen(const Screen& screen, const std::vector<Shape>& shapes, int skins,
                   const std::vector<std::string>& languages) {
    fingerSized_ = screen.fingerSized;
    std::string script;
    long frame = 30;
    for (const char* c : screen.clicks) {
      const std::string step = c;
      script += std::to_string(frame) + (step.rfind("key ", 0) == 0 ? " " : " click ") + step + "\n";
      frame += 25;
    }
    if (screen.gameOver) {
      std::mt19937 rng(3);
      const char* keys[] = {"Left", "Down", "Right", "Up"};
      for (long f = frame; f < 8000; f += 2) script += std::to_string(f) + " key " + keys[rng() % 4] + "\n";
      frame = findGameOver(script);
      ASSERT_GT(frame, 0) << "random play never ended the game";
      frame += 20;  // the panel is up; the advertisement comes a second later
    } else {
      frame += 40;
    }
    fs::path scriptFile = write("script.txt", script);
    for (const std::string& language : languages) {
      const std::string words = language.empty() ? "" : " --language " + language;
      for (const Shape& shape : shapes)
        for (int skin = 0; skin < skins; ++skin) {
          const std::string where = std::string(screen.name) + " at " + std::to_string(shape.w) + "x" +
                                    std::to_string(shape.h) + ", skin " + kSkinNames[skin] + words;
          fs::path png = dir_ / "shot.bmp", bareShot = dir_ / "bare.bmp", dump = dir_ / "dump.json";
          fs::remove_all(dir_ / "data");
          Outcome r =
              run("--headless --seed 5 --size " + std::to_string(shape.w) + "x" + std::to_string(shape.h) +
                  " --frames " + std::to_string(frame) + " " + data() + " --set currentSkin=" + std::to_string(skin) +
                  " --set CurrentSkinName=" + kSkinNames[skin] + " " + screen.set + words + " --script '" +
                  scriptFile.string() + "' --screenshot '" + png.string() + "' --bare-screenshot '" +
                  bareShot.string() + "' --dump '" + dump.string() + "'");
          ASSERT_EQ(r.code, 0) << where << "\n" << r.err;
          // Every letter drawn came from a face that has it: no boxes.
          EXPECT_EQ(r.err.find("no font has"), std::string::npos) << where << "\n" << r.err;
          Json d = Json::parse(slurp(dump));
          Picture pic(png), bare(bareShot);
          ASSERT_NE(pic.s, nullptr) << IMG_GetError();
          ASSERT_NE(bare.s, nullptr) << IMG_GetError();
          if (screen.gameOver) {
            ASSERT_TRUE(d.value("gameOver", false)) << where;
          }
          if (screen.gridOver) {
            ASSERT_EQ(d["grid"].value("state", ""), "GameOver") << where;
          }
          check(d, pic, bare, shape, where);
          if (::testing::Test::HasFailure() && std::getenv("TWOFOLD_KEEP_E2E"))
            fs::copy_file(png, dir_ / (where + ".bmp"), fs::copy_options::overwrite_existing);
        }
    }
  }
};

class ScreenCheck : public ScreenChecker, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreenCheck, EveryButtonReachableEveryLabelReadableAtEveryShapeAndSkin) {
  checkScreen(GetParam(), std::vector<Shape>(std::begin(kShapes), std::end(kShapes)), 5, {""});
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenCheck, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The same screens in every other language and in the pseudo-language (every text longer, with
// accents), at the four shapes, in the first skin. One test a screen: its way there (and the
// end of a random game) is found once for all of them.
class ScreenCheckInLanguages : public ScreenChecker, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreenCheckInLanguages, EveryButtonReachableEveryLabelReadableAtTheFourShapes) {
  checkScreen(GetParam(), {{390, 844}, {820, 1180}, {1280, 720}, {844, 390}}, 1,
              {"qps", "de", "fr", "es", "it", "pt_BR", "nl", "pl", "ru", "tr", "ja", "zh_CN", "ko"});
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenCheckInLanguages, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
