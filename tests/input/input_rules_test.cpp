#include "input/input_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// Swipes set by the test, handed over when the rules read them.
struct ScriptedSwipes : SwipeSource {
  std::vector<Swipe> next;
  int reads = 0;
  void readSwipes(std::vector<Swipe>& out) override {
    ++reads;
    out.insert(out.end(), next.begin(), next.end());
    next.clear();
  }
};

struct Rules : ::testing::Test {
  Headless h;
  InputRules* rules = nullptr;
  ScriptedSwipes* swipes = nullptr;
  std::vector<std::string> acted;
  bool open = true;
  InputRules::GateRef gate = InputRules::gate("the test says so", [this] { return open; });

  void SetUp() override {
    GameObject& go = h.world().createObject("Input");
    swipes = &go.addComponent<ScriptedSwipes>();
    rules = &go.addComponent<InputRules>();
  }
  InputRules::Action note(std::string what, bool closes = false) {
    return [this, what, closes] {
      acted.push_back(what);
      if (closes) open = false;
    };
  }
  void keys(std::vector<Key> down) {
    h.step(1.0f / 60.0f, [&](Input& in) {
      for (Key k : down) in.pressKey(k);
    });
    h.step(1.0f / 60.0f, [&](Input& in) {
      for (Key k : down) in.releaseKey(k);
    });
  }
};

// The gate is read once a frame: an action that closes it does not stop a later rule of the same
// frame (two arrows in one frame are two moves), but it holds from the next frame on.
TEST_F(Rules, AGateIsReadOnceAFrameAndInTableOrder) {
  rules->key(Key::Left, gate, note("left", true));
  rules->key(Key::Right, gate, note("right"));
  rules->key(Key::Escape, nullptr, note("escape"));
  keys({Key::Right, Key::Escape, Key::Left});
  EXPECT_EQ(acted, (std::vector<std::string>{"left", "right", "escape"}));
  acted.clear();
  keys({Key::Left, Key::Right, Key::Escape});
  EXPECT_EQ(acted, (std::vector<std::string>{"escape"})) << "closed from the next frame; no gate, no wait";
}

TEST_F(Rules, OfAGroupOnlyTheFirstPressedActsAndNamedButtonsReadTheInputMap) {
  rules->firstOf([&] {
    rules->button("Left", gate, note("left"));
    rules->button("Reset", gate, note("reset"));
  });
  rules->key(Key::R, nullptr, note("r outside the group"));
  keys({Key::R, Key::A});  // A is "Left" in the input map
  EXPECT_EQ(acted, (std::vector<std::string>{"left", "r outside the group"}));
}

TEST_F(Rules, SwipesActInTheirOrderAndAClosedGateLeavesTheSourceUnread) {
  rules->swipes(*swipes, gate, {note("left"), note("right"), note("up"), note("down")});
  swipes->next = {Swipe::Up, Swipe::Left};
  h.step();
  EXPECT_EQ(acted, (std::vector<std::string>{"up", "left"}));
  open = false;
  swipes->next = {Swipe::Down};
  const int reads = swipes->reads;
  h.step();
  EXPECT_EQ(swipes->reads, reads) << "a touch that begins while the gate is shut is not seen";
  EXPECT_EQ(acted.size(), 2u);
}

// A control's press comes between frames (a click) and reads its gate then, not the frame's.
TEST_F(Rules, AControlPressReadsItsGateWhenItComes) {
  rules->key(Key::Left, gate, note("key"));
  rules->control("ArrowLeftButton", gate, note("button", true));
  rules->press("ArrowLeftButton");
  rules->press("ArrowLeftButton");
  rules->press("NoSuchButton");
  EXPECT_EQ(acted, (std::vector<std::string>{"button"}));
}

// Back/escape: one rule, taken by the Menu, the Game and the Options; the grid board quits on
// its Quit button (Q) instead.
TEST(SceneInput, EscapeQuitsTheMenuGameAndOptionsAndQQuitsTheGridBoard) {
  struct Case {
    const char* scene;
    Key key;
    bool quits;
  } cases[] = {{"Menu", Key::Escape, true},       {"Game", Key::Escape, true}, {"OptionsScene", Key::Escape, true},
               {"MainScene", Key::Escape, false}, {"MainScene", Key::Q, true}, {"Game", Key::Q, false}};
  for (const Case& c : cases) {
    Headless h({.withGameScenes = true});
    ASSERT_TRUE(h.loadScene(c.scene));
    h.steps(3);  // the grid board waits for a move from its second frame
    h.pressKey(c.key);
    EXPECT_EQ(h.engine().quitRequested(), c.quits) << c.scene;
  }
}

}  // namespace
}  // namespace twofold
