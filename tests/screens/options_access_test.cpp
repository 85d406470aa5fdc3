// The options screen's access switches, its reading order and its layout at the four shapes.
#include <gtest/gtest.h>

#include <algorithm>

#include "persistence/access_prefs.h"
#include "platform/access/system_access.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

std::string labelOf(Headless& h, const std::string& button) {
  GameObject* go = h.world().find(button + "Label");
  return go ? go->getComponent<Text>()->text : "<none>";
}

std::unique_ptr<Headless> options(int w = 1080, int hgt = 1920) {
  auto h = std::make_unique<Headless>(Headless::Options{.withGameScenes = true});
  h->input().setScreenSize(w, hgt);
  h->loadScene("OptionsScene");
  h->step();
  return h;
}

TEST(OptionsAccess, EachSwitchFlipsItsStoredChoiceAndSaysSo) {
  auto h = options();
  struct Case {
    const char* button;
    const char* key;
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"SpeakMovesSwitch", "SpeakMoves", "Speak moves: off", "Speak moves: on"},
                        {"ArrowButtonsSwitch", "ArrowButtons", "Arrow buttons: off", "Arrow buttons: on"},
                        {"AnimationsSwitch", "Animations", "Animations: full", "Animations: reduced"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_FALSE(h->prefs().hasKey(c.key)) << "nothing is stored before the player chooses";
    EXPECT_EQ(labelOf(*h, c.button), c.before);
    ASSERT_TRUE(h->click(c.button));
    EXPECT_EQ(h->prefs().getInt(c.key, -1), 1);
    EXPECT_EQ(labelOf(*h, c.button), c.after);
    ASSERT_TRUE(h->click(c.button));
    EXPECT_EQ(h->prefs().getInt(c.key, -1), 0);
    EXPECT_EQ(labelOf(*h, c.button), c.before);
  }
}

// What the system says is the starting point: a screen reader turns speaking on, a desktop
// that asks for fewer animations starts them reduced; asked for and not to be had, the switch
// tells the player why nothing is heard.
TEST(OptionsAccess, TheSystemsWishesAreTheDefaultsAndAMissingSpeechServiceIsNamed) {
  Headless h({.withGameScenes = true});
  SystemAccess& system = h.engine().service<SystemAccess>();
  system.screenReaderRunning = true;
  system.prefersReducedMotion = true;
  h.loadScene("OptionsScene");
  h.step();
  EXPECT_EQ(labelOf(h, "SpeakMovesSwitch"), "Speak moves: on");
  EXPECT_EQ(labelOf(h, "AnimationsSwitch"), "Animations: reduced");
  ASSERT_TRUE(h.click("AnimationsSwitch"));
  EXPECT_EQ(labelOf(h, "AnimationsSwitch"), "Animations: full") << "the player's choice wins over the system's";
  EXPECT_FALSE(AccessPrefs::reducedMotion(h.engine()));

  system.speechMissing = true;
  h.loadScene("OptionsScene");
  h.step();
  EXPECT_EQ(labelOf(h, "SpeakMovesSwitch"), "Speak moves: no speech service");
  ASSERT_TRUE(h.click("SpeakMovesSwitch"));
  EXPECT_EQ(labelOf(h, "SpeakMovesSwitch"), "Speak moves: off");
}

// Tab walks the screen in reading order: the count's field before its play button, then the
// switches row by row, then the two ways on, then the language.
TEST(OptionsAccess, TabReachesTheFieldBeforeItsPlayButtonAndThenTheSwitchesInRows) {
  auto h = options();
  std::vector<std::string> order;
  for (const auto& r : h->world().findObjectOfType<KeyboardNavigator>()->reachable())
    order.push_back(r.control->gameObject().name());
  const std::vector<std::string> expected = {
      "InputField",         "StartGridBtn",     "SoundSwitch",     "MusicSwitch",    "SpeakMovesSwitch",
      "ArrowButtonsSwitch", "AnimationsSwitch", "OptionsHowToBtn", "OptionsBackBtn", "LanguageBtn"};
  EXPECT_EQ(order, expected);
}

// Every control at least 44 by 44 pixels, on screen, clear of the others and of the banner's
// strip, at each shape, and the how-to card's way back too.
TEST(OptionsAccess, EveryControlIsAFingersSizeAndClearOfTheOthersAtEveryShape) {
  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{390, 844}, Shape{820, 1180}, Shape{1280, 720}, Shape{844, 390}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    auto h = options(s.w, s.h);
    const CanvasFrame f = CanvasFrame::forScreen(s.w, s.h);
    auto pixels = [&](const char* name) {
      UiRect r = rectOf(*h->world().find(name), f);
      return UiRect{f.toScreen(r.min), r.size * f.scale};
    };
    const char* controls[] = {"InputField",       "StartGridBtn",       "SoundSwitch",      "MusicSwitch",
                              "SpeakMovesSwitch", "ArrowButtonsSwitch", "AnimationsSwitch", "OptionsHowToBtn",
                              "OptionsBackBtn",   "LanguageBtn"};
    std::vector<UiRect> seen;
    for (const char* name : controls) {
      SCOPED_TRACE(name);
      const UiRect r = pixels(name);
      EXPECT_GE(r.size.x, 44.0f);
      EXPECT_GE(r.size.y, 44.0f);
      EXPECT_GE(r.min.x, 0.0f);
      EXPECT_LE(r.min.x + r.size.x, s.w);
      EXPECT_GE(r.min.y, 140.0f * f.scale) << "over the banner's strip";
      EXPECT_LE(r.min.y + r.size.y, s.h);
      for (const UiRect& o : seen)
        EXPECT_TRUE(r.min.x >= o.min.x + o.size.x || o.min.x >= r.min.x + r.size.x || r.min.y >= o.min.y + o.size.y ||
                    o.min.y >= r.min.y + r.size.y)
            << "overlaps an earlier control";
      seen.push_back(r);
    }
    ASSERT_TRUE(h->click("OptionsHowToBtn"));
    h->step();
    const UiRect back = pixels("BackToOptionsBtn");
    EXPECT_GE(back.size.y, 44.0f);
    EXPECT_GE(back.min.y, 0.0f);
    EXPECT_LE(back.min.y + back.size.y, s.h);
  }
}

}  // namespace
}  // namespace twofold
