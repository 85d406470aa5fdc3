/*
 * Feeds keys, typed text and mouse presses to headless scenes and checks where the keyboard focus
 * goes, what gets clicked and what is announced. The navigator acts as frames are stepped, so a
 * test that changes a control steps a frame or presses a key before it reads the focus again. The
 * Navigator fixture gives most tests one shared layout with a click counter for each button, and
 * the remaining tests build scenes of their own. Positions count from the lower left corner with y
 * upwards, so a larger y is nearer the top.
 */
#include "platform/ui/keyboard_navigator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/access/announcer.h"
#include "platform/ads/advertising.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer.h"
#include "platform/ui/spoken_name.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// Makes a button with a picture. The anchor at 0, 0 makes centre count from the parent's lower
// left corner, so the same coordinates work on the canvas and on the full-size panel.
GameObject& control(Engine& e, GameObject& parent, const std::string& name, glm::vec2 centre,
                    glm::vec2 size = {300.0f, 150.0f}) {
  GameObject& go = e.world().createObject(name, &parent);
  auto& rt = go.addComponent<RectTransform>();
  rt.anchor = {0.0f, 0.0f};
  rt.size = size;
  go.transform().setLocalPosition({centre, 0.0f});
  go.addComponent<Image>().sprite = e.resources().loadSprite("UI/button");
  go.addComponent<Button>();
  return go;
}

// A 2 x 2 grid A B / C D, with a hidden, a dimmed and an off-screen button among them in draw
// order, and a full-screen overlay with two buttons of its own, closed.
struct Navigator : ::testing::Test {
  Headless h;
  // A name gets its entry at its first click, so empty() and size() tell which buttons were ever
  // pressed, as long as no test has read a missing name with [] before.
  std::map<std::string, int> clicks;

  void SetUp() override {
    h.loadScene("Keys", [](Engine& e) {
      World& w = e.world();
      GameObject& canvas = w.createObject("Canvas");
      canvas.addComponent<Canvas>();
      canvas.addComponent<KeyboardNavigator>();
      control(e, canvas, "A", {300, 1200});
      control(e, canvas, "Hidden", {540, 1000}).setActive(false);
      control(e, canvas, "B", {780, 1200});
      control(e, canvas, "Dimmed", {540, 900}).getComponent<Button>()->interactable = false;
      control(e, canvas, "C", {300, 700});
      control(e, canvas, "D", {780, 700});
      // 300 wide around x = -400, it spans -550 to -250 and lies wholly off the left edge.
      control(e, canvas, "OffScreen", {-400, 700});
      GameObject& panel = w.createObject("Panel", &canvas);
      auto& rt = panel.addComponent<RectTransform>();
      // Stretched with no size of its own, the panel covers the whole canvas, and its picture lies
      // over the buttons below.
      rt.stretch = true;
      rt.size = glm::vec2(0.0f);
      panel.addComponent<Image>().color = {0, 0, 0, 0.6f};
      control(e, panel, "P1", {540, 1100});
      control(e, panel, "P2", {540, 800});
      panel.setActive(false);
    });
    // The list includes buttons that are switched off, which find() reaches by path. The listener
    // keeps the name as a pointer, which is sound because it points to a string literal.
    for (const char* name : {"A", "Hidden", "B", "Dimmed", "C", "D", "OffScreen", "P1", "P2"})
      find(name)->getComponent<Button>()->onClick.addListener([this, name] { ++clicks[name]; });
    h.step();
  }

  // Tries the draw list first, then the path below the canvas and below Panel, for objects that
  // are not drawn at the moment. It returns null when nothing matches, and most callers use the
  // result unchecked, so they must pass a name that exists.
  GameObject* find(const std::string& name) {
    for (GameObject* go : uiObjectsInDrawOrder(h.world()))
      if (go->name() == name) return go;
    GameObject* canvas = h.world().find("Canvas");
    Transform* t = canvas ? canvas->transform().find(name) : nullptr;
    if (!t && canvas) t = canvas->transform().find("Panel/" + name);
    return t ? &t->gameObject() : nullptr;
  }
  KeyboardNavigator& nav() { return *h.world().findObjectOfType<KeyboardNavigator>(); }
  // An empty string stands for no focus.
  std::string focused() {
    Component* c = nav().focused();
    return c ? c->gameObject().name() : "";
  }
  UiRect rectOfName(const std::string& name) {
    return rectOf(*find(name), CanvasFrame::forScreen(h.input().screenWidth(), h.input().screenHeight()));
  }
};

TEST_F(Navigator, FocusStartsNowhereAndTabCyclesInReadingOrderSkippingWhatCannotBePressed) {
  EXPECT_EQ(focused(), "");
  EXPECT_EQ(nav().ring(), nullptr);
  h.pressKey(Key::Return);
  h.pressKey(Key::Space);
  EXPECT_TRUE(clicks.empty()) << "nothing is pressed before a navigation key";

  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    h.pressKey(Key::Tab);
    seen.push_back(focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "A", "B"}));
  EXPECT_NE(nav().ring(), nullptr);

  // What becomes pressable joins in its place; what stops being pressable drops out.
  find("Dimmed")->getComponent<Button>()->interactable = true;
  // The focus stands on B after six Tabs, and the walk goes on from there: the order is now A, B,
  // Hidden, Dimmed, D.
  find("Hidden")->setActive(true);
  find("C")->getComponent<Button>()->interactable = false;
  seen.clear();
  for (int i = 0; i < 5; ++i) {
    h.pressKey(Key::Tab);
    seen.push_back(focused());
  }
  // Read from the top: Hidden (y 1000) comes before Dimmed (900), both between the rows.
  EXPECT_EQ(seen, (std::vector<std::string>{"Hidden", "Dimmed", "D", "A", "B"}));
}

TEST_F(Navigator, ShiftTabGoesBackAndEveryLandingIsSaid) {
  Announcer& a = h.engine().service<Announcer>();
  // Shift goes down before Tab in the same frame, so Tab is seen with Shift held. Both are let go
  // in a second frame, so that the next call counts as a new press.
  auto shiftTab = [&] {
    h.step(1 / 60.f, [](Input& in) {
      in.pressKey(Key::Shift);
      in.pressKey(Key::Tab);
    });
    h.step(1 / 60.f, [](Input& in) {
      in.releaseKey(Key::Tab);
      in.releaseKey(Key::Shift);
    });
  };
  shiftTab();
  EXPECT_EQ(focused(), "D") << "backwards from nowhere starts at the end";
  // The total is 4 of the nine buttons: hidden, dimmed, off-screen and closed-panel ones are not
  // counted.
  EXPECT_EQ(a.said().back().text, "D, button, 4 of 4");
  shiftTab();
  EXPECT_EQ(focused(), "C");
  shiftTab();
  shiftTab();
  EXPECT_EQ(focused(), "A");
  shiftTab();
  EXPECT_EQ(focused(), "D") << "and wraps round";
  h.pressKey(Key::Tab);
  EXPECT_EQ(focused(), "A");
  EXPECT_EQ(a.said().back().text, "A, button, 1 of 4");

  // An overlay taking the focus says where it went.
  find("Panel")->setActive(true);
  // No key is pressed here; the frame alone moves the focus, and the covered buttons drop out of
  // the count.
  h.step();
  EXPECT_EQ(focused(), "P1");
  EXPECT_EQ(a.said().back().text, "P1, button, 1 of 2");
}

TEST(NavigatorOrder, RowsFromTheTopEachFromTheLeftWhateverTheDrawOrder) {
  Headless h;
  h.loadScene("Order", [](Engine& e) {
    GameObject& canvas = e.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<KeyboardNavigator>();
    // Drawn bottom first, and the field after the button below it, as a card often is.
    control(e, canvas, "Play", {540, 500});
    control(e, canvas, "Right", {800, 1500});
    // The centres differ by 40 in height while the buttons are 150 high, so x decides and Left
    // comes first although Right is higher.
    control(e, canvas, "Left", {250, 1460});  // a little lower, still the same row
    GameObject& field = e.world().createObject("Field", &canvas);
    auto& rt = field.addComponent<RectTransform>();
    rt.anchor = {0.0f, 0.0f};
    rt.size = {500.0f, 120.0f};
    field.transform().setLocalPosition({540.0f, 900.0f, 0.0f});
    field.addComponent<Image>();
    field.addComponent<InputField>().text = "12";
    field.addComponent<SpokenName>().text = "Tile count";
  });
  h.step();
  std::vector<std::string> order;
  // The list can be read before any key has given the focus to something.
  for (const auto& r : h.world().findObjectOfType<KeyboardNavigator>()->reachable())
    order.push_back(r.control->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Left", "Right", "Field", "Play"}));
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  // The third Tab lands on the field. The sentence is its spoken name, its kind, the text in it
  // and its place in the order.
  EXPECT_EQ(h.engine().service<Announcer>().said().back().text, "Tile count, text field, 12, 3 of 4");
}

TEST(NavigatorNames, TheShownTextThenTheObjectsNameInWords) {
  Headless h;
  Button* labelled = nullptr;
  Button* icon = nullptr;
  h.loadScene("Names", [&](Engine& e) {
    GameObject& canvas = e.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& a = control(e, canvas, "PlayClassicBtn", {540, 1200});
    GameObject& text = e.world().createObject("Label", &a);
    text.addComponent<RectTransform>();
    text.addComponent<Text>().text = "Play classic";
    labelled = a.getComponent<Button>();
    icon = control(e, canvas, "BackToMenuButton", {540, 800}).getComponent<Button>();
  });
  // The text of the child label wins over the object's name, PlayClassicBtn.
  EXPECT_EQ(spokenName(*labelled), "Play classic");
  // Without a label the object's name is split at its capitals, the ending Button is dropped and
  // the later words become lower case.
  EXPECT_EQ(spokenName(*icon), "Back to menu");
  icon->gameObject().addComponent<SpokenName>().text = "Back";
  EXPECT_EQ(focusSentence(*icon, 2, 7), "Back, button, 2 of 7");
  // Just the state is set here; with no spoken text given, the name still comes from the label.
  labelled->gameObject().addComponent<SpokenName>().state = "chosen";
  EXPECT_EQ(focusSentence(*labelled, 1, 7), "Play classic, chosen, button, 1 of 7");
}

// The advertisement swallows the game's keys, but not the ones that walk and press buttons:
// its Skip takes the focus and Return presses it, and nothing below it is pressed.
TEST(NavigatorOverAds, TheAdvertisementsSkipTakesTheFocusAndReturnPressesIt) {
  Headless h;
  int gameClicks = 0;
  h.loadScene("Game", [&](Engine& e) {
    GameObject& canvas = e.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<KeyboardNavigator>();
    control(e, canvas, "GameButton", {540, 960}).getComponent<Button>()->onClick.addListener([&] { ++gameClicks; });
  });
  Advertising& ads = h.engine().service<Advertising>();
  ads.settings().readyDelay = 0.1f;
  ads.settings().games["g"] = {{"r", PlacementKind::Rewarded}};
  ads.initialize("g", true);
  // 0.2 seconds takes the clock past the ready delay of 0.1, so the placement can be shown.
  h.advance(0.2f);
  ads.show("r");
  h.step();
  ASSERT_TRUE(ads.isShowing());
  h.pressKey(Key::Tab);
  // The navigator belongs to the game's canvas, yet the focus it reports is on the advertisement's
  // button. "1 of 1" shows that GameButton is out of reach meanwhile.
  KeyboardNavigator& nav = *h.world().findObjectOfType<KeyboardNavigator>();
  ASSERT_NE(nav.focused(), nullptr);
  EXPECT_EQ(nav.focused()->gameObject().name(), "TestAdClose");
  EXPECT_EQ(h.engine().service<Announcer>().said().back().text, "Skip, button, 1 of 1");
  h.pressKey(Key::Return);
  h.step();
  EXPECT_FALSE(ads.isShowing());
  EXPECT_EQ(gameClicks, 0);
}

// The last two rows have no reachable button in the arrow's direction: the focus stays on A,
// without wrapping as Tab does. OffScreen does lie to the left of A, but it cannot be landed on.
TEST_F(Navigator, ArrowsMoveToTheNearestButtonInTheirDirection) {
  struct Case {
    const char* from;
    Key key;
    const char* to;
  } cases[] = {
      {"A", Key::Right, "B"}, {"A", Key::Down, "C"}, {"B", Key::Down, "D"}, {"D", Key::Left, "C"},
      {"C", Key::Up, "A"},    {"D", Key::Up, "B"},   {"A", Key::Left, "A"}, {"A", Key::Up, "A"},
  };
  h.pressKey(Key::Tab);
  for (const Case& c : cases) {
    // Four buttons can be reached, so three Tabs at most lead to the start of a row; the limit of
    // 8 keeps a broken cycle from looping forever.
    for (int i = 0; i < 8 && focused() != c.from; ++i) h.pressKey(Key::Tab);
    ASSERT_EQ(focused(), c.from);
    h.pressKey(c.key);
    EXPECT_EQ(focused(), c.to) << c.from << " " << keyName(c.key);
  }
}

TEST_F(Navigator, ArrowsAreLeftAloneWhenTheyBelongToTheBoard) {
  nav().useArrows = false;
  h.pressKey(Key::Down);
  EXPECT_EQ(focused(), "") << "an arrow does not wake the focus";
  // Turning the arrows off leaves Tab working: it lands on A, and the two arrows after it do not
  // move the focus.
  h.pressKey(Key::Tab);
  h.pressKey(Key::Down);
  h.pressKey(Key::Right);
  EXPECT_EQ(focused(), "A");
}

TEST_F(Navigator, ReturnAndSpaceClickTheFocusedButtonOncePerPress) {
  h.pressKey(Key::Tab);
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["A"], 1);
  // Held down for many frames: still one click.
  h.step(1 / 60.f, [](Input& in) { in.pressKey(Key::Space); });
  // The key stays down over these frames and must not count as pressed again.
  h.steps(10);
  h.step(1 / 60.f, [](Input& in) { in.releaseKey(Key::Space); });
  EXPECT_EQ(clicks["A"], 2);
  // This has to come before clicks["B"] is read below, because reading a missing name with [] adds
  // it to the map.
  EXPECT_EQ(clicks.size(), 1u) << "no other button was pressed";

  // A button that just turned dimmed is neither pressed nor kept, and the press that finds it
  // so does not fall on the button that took over unseen.
  find("A")->getComponent<Button>()->interactable = false;
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["A"], 2);
  EXPECT_EQ(focused(), "B");
  EXPECT_EQ(clicks["B"], 0);
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["B"], 1);
}

TEST_F(Navigator, AnOverlayTakesTheFocusAndGivesItBackWhenItCloses) {
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  ASSERT_EQ(focused(), "B");
  find("Panel")->setActive(true);
  h.step();
  EXPECT_EQ(focused(), "P1") << "B is covered; the overlay's first button takes over";
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    h.pressKey(Key::Tab);
    seen.push_back(focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"P2", "P1", "P2"})) << "nothing under the overlay is reachable";
  // P1 at y 1100 lies above P2 at 800, so Up moves between them within the overlay.
  h.pressKey(Key::Up);
  EXPECT_EQ(focused(), "P1");
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["P1"], 1);
  EXPECT_EQ(clicks["B"], 0);

  find("Panel")->setActive(false);
  h.step();
  // The focus goes back to B, where it was before the overlay, and not to A as the first in order.
  EXPECT_EQ(focused(), "B");
}

TEST_F(Navigator, SurvivesItsButtonBeingDestroyedAndMovesToTheNearestOne) {
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  ASSERT_EQ(focused(), "C");
  h.world().destroy(*find("C"));
  h.step();
  h.step();
  // C stood at 300, 700: D is 480 away and A is 500.
  EXPECT_EQ(focused(), "D") << "D is nearest to where C was";
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["D"], 1);

  // Everything gone at once: focus waits, then lands again once a button is back.
  for (const char* name : {"A", "B", "D"}) h.world().destroyImmediate(*find(name));
  // Hidden, Dimmed and OffScreen still exist, but none of them can be pressed, so there is nothing
  // to focus and no ring.
  h.step();
  EXPECT_EQ(focused(), "");
  EXPECT_EQ(nav().ring(), nullptr);
  find("Dimmed")->getComponent<Button>()->interactable = true;
  // No key is needed this time: unlike at the start of a scene, the focus was already in use and
  // returns by itself.
  h.step();
  EXPECT_EQ(focused(), "Dimmed");
}

TEST_F(Navigator, TheRingHugsTheFocusedButtonOnTopWithoutTakingThePointer) {
  h.pressKey(Key::Tab);
  h.pressKey(Key::Tab);
  GameObject* ring = nav().ring();
  ASSERT_NE(ring, nullptr);
  UiRect button = rectOfName("B");
  CanvasFrame frame = CanvasFrame::forScreen(h.input().screenWidth(), h.input().screenHeight());
  UiRect around = rectOf(*ring, frame);
  EXPECT_NEAR(around.center().x, button.center().x, 0.01f);
  EXPECT_NEAR(around.center().y, button.center().y, 0.01f);
  EXPECT_GT(around.size.x, button.size.x);
  EXPECT_GT(around.size.y, button.size.y);
  // For a button 300 wide the ring must stay under 360.
  EXPECT_LT(around.size.x, button.size.x * 1.2f) << "close around it, not a frame for the screen";

  auto drawn = uiObjectsInDrawOrder(h.world());
  ASSERT_GE(drawn.size(), 2u);
  // The ring object comes second to last and the object with its picture last, so nothing of the
  // canvas is drawn over them.
  EXPECT_EQ(drawn[drawn.size() - 2], ring) << "drawn after every button of its canvas";
  auto* ringImage = drawn.back()->getComponent<Image>();
  ASSERT_TRUE(ringImage && ringImage->sprite);
  EXPECT_EQ(ringImage->sprite->name, "UI/focus_ring");

  // Clicking B through its ring still works; the mouse then sends the focus away.
  glm::vec2 at = frame.toScreen(button.center());
  // The press and the release come in separate frames at the same point, given in screen
  // coordinates, so B is hit only if the ring on top lets the pointer through.
  h.step(1 / 60.f, [&](Input& in) { in.pressMouse(0, at); });
  h.step(1 / 60.f, [&](Input& in) { in.releaseMouse(0, at); });
  EXPECT_EQ(clicks["B"], 1);
  EXPECT_EQ(focused(), "");
  EXPECT_EQ(nav().ring(), nullptr);
  h.pressKey(Key::Return);
  EXPECT_EQ(clicks["B"], 1);
}

TEST_F(Navigator, ATextFieldTakesTheTypingWhileFocused) {
  GameObject& field = h.world().createObject("Field", h.world().find("Canvas"));
  auto& rt = field.addComponent<RectTransform>();
  rt.anchor = {0.0f, 0.0f};
  rt.size = {500.0f, 120.0f};
  // At y 400 the field lies below both rows, so it is last in order and the next Tab wraps round
  // to A.
  field.transform().setLocalPosition({540.0f, 400.0f, 0.0f});
  field.addComponent<Image>();
  auto& input = field.addComponent<InputField>();
  h.step();

  for (int i = 0; i < 8 && focused() != "Field"; ++i) h.pressKey(Key::Tab);
  ASSERT_EQ(focused(), "Field");
  // The navigator's focus also sets the field's own flag; typed text goes in while it is set, and
  // the 7 typed after leaving is ignored.
  EXPECT_TRUE(input.focused);
  h.step(1 / 60.f, [](Input& in) { in.typeText("42"); });
  EXPECT_EQ(input.text, "42");
  h.pressKey(Key::Tab);
  EXPECT_EQ(focused(), "A");
  EXPECT_FALSE(input.focused);
  h.step(1 / 60.f, [](Input& in) { in.typeText("7"); });
  EXPECT_EQ(input.text, "42");
}

}  // namespace
}  // namespace twofold
