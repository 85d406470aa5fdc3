// The how-tos tell the truth about the hand that plays: swipes and taps on a touch device, keys
// on a keyboard, and each board's own way of scoring.
#include <regex>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using twofold::Json;

struct HowTo {
  const char* name;
  std::vector<const char*> clicks;  // from the Menu
  const char* card;                 // the how-to's objects lie under this path
  const char* points;               // the board's scoring rule, in its words
  const char* keys;                 // the keys its board takes, as the how-to names them
};

const HowTo kHowTos[] = {
    {"Menu", {"HowToBtn"}, "MenuCanvas/HowToCanvas/", "One point for each empty cell", "arrow key"},
    {"Options", {"OptionsBtn", "OptionsHowToBtn"}, "OptionsCanvas/HowToPanel/", "scores the sum", "WASD"},
    {"GridBoard", {"OptionsBtn", "StartGridBtn", "HowToButton"}, "/HowToPanel/", "scores the sum", "WASD"},
};

// Words only a keyboard's player can follow, and words only a finger's.
const std::regex kKeyWords(R"(\b(key|keys|WASD|Press|R starts|Q quits)\b)");
const std::regex kTouchWords(R"(\b(Swipe|swipe|Tap|tap)\b)");

class HowToWords : public BinaryTest, public ::testing::WithParamInterface<HowTo> {
 protected:
  // Every text the how-to shows (and the grid board's hint under it), one line each.
  std::string wordsOf(const HowTo& h, bool touch, Json& layout) {
    std::string script;
    long frame = 20;
    for (const char* c : h.clicks) script += std::to_string(frame += 25) + " click " + c + "\n";
    fs::path file = write("script.txt", script), dump = dir_ / (touch ? "touch.json" : "keys.json");
    fs::remove_all(dir_ / "data");
    Outcome r = run(std::string("--headless --size 390x844 ") + (touch ? "--touch " : "") + "--frames " +
                    std::to_string(frame + 40) + " " + data() + " --script '" + file.string() + "' --dump '" +
                    dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    Json d = Json::parse(slurp(dump));
    layout = d.at("layout");
    std::string words;
    for (const Json& e : layout) {
      const std::string path = e["path"];
      const bool shown = path.find(h.card) != std::string::npos || path.find("/HintText") != std::string::npos;
      if (shown && e.contains("text")) words += e["text"]["text"].get<std::string>() + "\n";
    }
    return words;
  }
};

TEST_P(HowToWords, SpeakOfSwipesOnATouchDeviceAndOfKeysOnAKeyboard) {
  const HowTo& h = GetParam();
  Json layout;
  const std::string touch = wordsOf(h, true, layout);
  ASSERT_NE(touch.find("How to play"), std::string::npos) << "the how-to never opened:\n" << touch;
  EXPECT_TRUE(std::regex_search(touch, kTouchWords)) << touch;
  EXPECT_FALSE(std::regex_search(touch, kKeyWords)) << "a phone has no keys:\n" << touch;
  EXPECT_NE(touch.find(h.points), std::string::npos) << "how points are made:\n" << touch;

  const std::string keys = wordsOf(h, false, layout);
  ASSERT_NE(keys.find("How to play"), std::string::npos) << keys;
  EXPECT_NE(keys.find(h.keys), std::string::npos) << keys;
  EXPECT_FALSE(std::regex_search(keys, kTouchWords)) << "the keyboard's words only:\n" << keys;
  EXPECT_NE(keys.find(h.points), std::string::npos) << keys;
  // The main board takes the arrow keys only: WASD, R and Q belong to the grid board.
  if (std::string(h.name) == "Menu") {
    EXPECT_EQ(keys.find("WASD"), std::string::npos) << keys;
  }

  // Closing a how-to goes nowhere back: its "Got it" carries no back arrow.
  int gotIt = 0;
  for (const Json& e : layout) {
    const std::string path = e["path"];
    if (path.find(h.card) == std::string::npos || !e.contains("text") || e["text"]["text"] != "Got it") continue;
    ++gotIt;
    const std::string button = path.substr(0, path.rfind('/'));
    const std::string icon = button + "/" + button.substr(button.rfind('/') + 1) + "Icon";
    for (const Json& f : layout) EXPECT_NE(f["path"].get<std::string>(), icon) << "\"Got it\" has an icon";
  }
  if (std::string(h.name) != "Options") {
    EXPECT_EQ(gotIt, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryHowTo, HowToWords, ::testing::ValuesIn(kHowTos),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
