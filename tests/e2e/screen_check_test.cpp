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
  std::vector<const char*> clicks;  // from the Menu, 20 frames apart
  const char* set = "";             // more --set options
  bool gameOver = false;            // plays random keys on the small board until the panel is up
  bool fingerSized = false;         // every control it shows is at least 44 by 44 pixels
  // Laid out for a phone on its side: there too every control is 44 by 44 and every line of
  // text 12 pixels high at the least. The grid board is not yet.
  bool sideways = true;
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
    {"Grid", {"OptionsBtn", "StartGridBtn"}, "", false, false, false},
    {"GridHowTo", {"OptionsBtn", "StartGridBtn", "HowToButton"}, "", false, false, false},
    {"GridDiagnostics", {"OptionsBtn", "StartGridBtn", "DiagnosticsButton"}, "", false, false, false},
    // A touch device's how-tos have words of their own.
    {"MenuHowToTouch", {"HowToBtn"}, "--touch"},
    {"OptionsHowToTouch", {"OptionsBtn", "OptionsHowToBtn"}, "--touch", false, true},
    {"GridHowToTouch", {"OptionsBtn", "StartGridBtn", "HowToButton"}, "--touch", false, false, false},
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // screenshot pixels, y down
  explicit Rect(const Json& j) : x(j[0]), y(j[1]), w(j[2]), h(j[3]) {}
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

class ScreenCheck : public BinaryTest, public ::testing::WithParamInterface<Screen> {
 protected:
  bool fingerSized_ = false;
  bool sideways_ = true;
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

  void check(const Json& dump, const Picture& pic, const Shape& shape, const std::string& where) {
    SCOPED_TRACE(where);
    const Json& layout = dump.at("layout");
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
      const bool sideways = sideways_ && phoneOnItsSide(shape);
      if (e.contains("button") && !hidden && (fingerSized_ || arrow || sideways)) {
        EXPECT_GE(r.w, 44.0f) << path << " is too narrow for a finger";
        EXPECT_GE(r.h, 44.0f) << path << " is too low for a finger";
      }
      if (!hidden && e.contains("text") && !e["text"]["text"].get<std::string>().empty()) {
        checkContrast(e, pic, shape);
        // The test banner stands in for the ad network's own, drawn at its size, not ours.
        if (sideways && path.rfind("TestBanner/", 0) != 0) {
          EXPECT_GE(e["text"]["fontSize"].get<float>(), 12.0f)
              << path << " '" << e["text"]["text"].get<std::string>() << "' is too small to read";
        }
      }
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

  // What is drawn behind a label, sampled just above and below its line of text, against the
  // label's colour blended over it. The line's width is estimated from its length.
  void checkContrast(const Json& e, const Picture& pic, const Shape& shape) {
    const Rect r(e["rect"]);
    const Json& c = e["text"]["color"];
    const float alpha = c[3];
    const float font = e["text"]["fontSize"];
    const std::string align = e["text"]["align"];
    const float width = std::min(r.w, 0.55f * font * static_cast<float>(e["text"]["text"].get<std::string>().size()));
    const float left = align == "left" ? r.x : align == "right" ? r.x + r.w - width : r.x + (r.w - width) * 0.5f;
    const float middle = r.y + r.h * 0.5f;
    std::vector<float> ratios;
    for (float dy : {-0.68f * font, 0.68f * font}) {
      const int row = static_cast<int>(std::clamp(middle + dy, r.y + 1.0f, r.y + r.h - 2.0f));
      if (row < 0 || row >= shape.h) continue;
      for (int x = std::max(0, static_cast<int>(left)); x < std::min(shape.w, static_cast<int>(left + width)); ++x) {
        std::array<float, 3> bg = pic.colourAt(x, row), ink;
        for (int k = 0; k < 3; ++k) ink[k] = alpha * c[k].get<float>() + (1.0f - alpha) * bg[k];
        ratios.push_back(contrast(ink, bg));
      }
    }
    if (ratios.empty()) return;
    // The worst of what lies behind, leaving out a sliver of anti-aliased edges.
    std::sort(ratios.begin(), ratios.end());
    const float worst = ratios[ratios.size() / 20];
    EXPECT_GE(worst, 4.5f) << e["path"].get<std::string>() << " '" << e["text"]["text"].get<std::string>()
                           << "' has contrast " << worst;
  }
};

TEST_P(ScreenCheck, EveryButtonReachableEveryLabelReadableAtEveryShapeAndSkin) {
  const Screen& screen = GetParam();
  fingerSized_ = screen.fingerSized;
  sideways_ = screen.sideways;
  std::string script;
  long frame = 30;
  for (const char* c : screen.clicks) {
    script += std::to_string(frame) + " click " + c + "\n";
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
  for (const Shape& shape : kShapes)
    for (int skin = 0; skin < 5; ++skin) {
      if (!screen.sideways && shape.w == 667) continue;  // the grid board: not yet laid out for it
      const std::string where = std::string(screen.name) + " at " + std::to_string(shape.w) + "x" +
                                std::to_string(shape.h) + ", skin " + kSkinNames[skin];
      fs::path png = dir_ / "shot.png", dump = dir_ / "dump.json";
      fs::remove_all(dir_ / "data");
      Outcome r =
          run("--headless --seed 5 --size " + std::to_string(shape.w) + "x" + std::to_string(shape.h) + " --frames " +
              std::to_string(frame) + " " + data() + " --set currentSkin=" + std::to_string(skin) +
              " --set CurrentSkinName=" + kSkinNames[skin] + " " + screen.set + " --script '" + scriptFile.string() +
              "' --screenshot '" + png.string() + "' --dump '" + dump.string() + "'");
      ASSERT_EQ(r.code, 0) << where << "\n" << r.err;
      Json d = Json::parse(slurp(dump));
      Picture pic(png);
      ASSERT_NE(pic.s, nullptr) << IMG_GetError();
      if (screen.gameOver) {
        ASSERT_TRUE(d.value("gameOver", false)) << where;
      }
      check(d, pic, shape, where);
      if (::testing::Test::HasFailure() && std::getenv("TWOFOLD_KEEP_E2E"))
        fs::copy_file(png, dir_ / (where + ".png"), fs::copy_options::overwrite_existing);
    }
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenCheck, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
