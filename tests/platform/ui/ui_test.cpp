/*
 * Checks clicks, canvas scaling, input phases and sprite draw order without a window. The fixture
 * loads a scene with two overlapping buttons and counts clicks in its own fields; its tests feed
 * mouse events into single frames, or call click() directly, and read those counters. The Input
 * tests call beginFrame() themselves, because phases and deltas are relative to the latest one.
 * The last test compares projected sprite corners with pixel positions worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The zero anchor measures from the canvas corner and the rectangle is centred on its position, so
// at is the centre: x 300 with width 200 spans 200..400.
GameObject& addButton(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
  GameObject& go = e.world().createObject(name, &parent);
  go.addComponent<RectTransform>().size = size;
  go.getComponent<RectTransform>()->anchor = {0.0f, 0.0f};
  go.transform().setLocalPosition({at.x, at.y, 0.0f});
  go.addComponent<Image>();
  go.addComponent<Button>();
  return go;
}

struct ClickFixture : ::testing::Test {
  Headless h;
  int clicksA = 0, clicksB = 0;
  void SetUp() override {
    h.loadScene("UI", [this](Engine& e) {
      GameObject& canvas = e.world().createObject("Canvas");
      canvas.addComponent<Canvas>();
      // A's handler is persistent, so removeAllListeners() leaves it in place; B's, added after
      // loading, is of the removable kind.
      addButton(e, canvas, "A", {300, 300}, {200, 100}).getComponent<Button>()->onClick.bindPersistent([this] {
        ++clicksA;
      });
      // B overlaps A's right half and is drawn later, so it is on top there.
      addButton(e, canvas, "B", {350, 300}, {200, 100});
    });
    h.world().find("B")->getComponent<Button>()->onClick.addListener([this] { ++clicksB; });
  }
  // Press and release go into separate frames, so the UI handles the press in one step and the
  // release in the next.
  void pressAndRelease(glm::vec2 down, glm::vec2 up) {
    h.step(1 / 60.f, [&](Input& in) { in.pressMouse(0, down); });
    h.step(1 / 60.f, [&](Input& in) { in.releaseMouse(0, up); });
  }
};

TEST_F(ClickFixture, APressAndReleaseOverTheSameButtonClicksTheTopMostOne) {
  // The screen is 1080x1920, the canvas is unscaled.
  // A spans x 200..400, B 250..450.
  pressAndRelease({220, 300}, {220, 300});  // only A there
  EXPECT_EQ(clicksA, 1);
  pressAndRelease({300, 300}, {300, 300});  // overlap: B is on top
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 1);
  pressAndRelease({220, 300}, {900, 900});  // released elsewhere: no click
  EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickFixture, ANonInteractableButtonIgnoresClicksAndShieldsNothingBelow) {
  // Only the button is switched off; its image stays the topmost hit at x 300. The press therefore
  // ends at B and does not fall through to A, and both counters stay at 0.
  h.world().find("B")->getComponent<Button>()->interactable = false;
  pressAndRelease({300, 300}, {300, 300});
  EXPECT_EQ(clicksB, 0);
  EXPECT_EQ(clicksA, 0) << "B's image still takes the pointer";
}

TEST_F(ClickFixture, ClearingRemovesOnlyListenersAddedByCode) {
  auto* a = h.world().find("A")->getComponent<Button>();
  a->onClick.addListener([this] { clicksA += 10; });
  a->onClick.removeAllListeners();
  // The second call works on a list already cleared. It must still leave the persistent handler,
  // which listenerCount() includes.
  a->onClick.removeAllListeners();
  EXPECT_EQ(a->onClick.listenerCount(), 1);
  a->click();
  EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickFixture, AThrowingListenerDoesNotStopTheOthers) {
  auto* a = h.world().find("A")->getComponent<Button>();
  a->onClick.addListener([] { throw std::runtime_error("bad handler"); });
  a->onClick.addListener([this] { clicksA += 100; });
  a->click();
  // 1 from the persistent handler plus 100 from the one added after the thrower: the exception
  // does not end the round, and its text goes to the log.
  EXPECT_EQ(clicksA, 101);
  EXPECT_TRUE(h.log().contains("bad handler"));
}

TEST(CanvasFrame, KeepsAspectAndGrowsAlongTheLongerSide) {
  // 390/844 is narrower than 1080/1920, so the width sets the scale, about 0.361, and the canvas
  // grows to about 2337 units high.
  CanvasFrame phone = CanvasFrame::forScreen(390, 844);
  EXPECT_FLOAT_EQ(phone.scale, 390.0f / 1080.0f);
  EXPECT_NEAR(phone.size.x, 1080.0f, 1e-3);
  EXPECT_GT(phone.size.y, 1920.0f);
  // Here the height is the tight side: the scale is 1080/1920 = 0.5625, which makes the canvas
  // about 3413 units wide.
  CanvasFrame desktop = CanvasFrame::forScreen(1920, 1080);
  EXPECT_NEAR(desktop.size.y, 1920.0f, 1e-3);
}

TEST(Input, TouchPhasesAndMouseAsTouch) {
  Input in;
  in.setMouseAsTouch(true);
  in.beginFrame();
  in.pressMouse(0, {10, 10});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  in.beginFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  in.moveMouse({40, 10});
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(30, 0));
  in.beginFrame();
  in.releaseMouse(0, {50, 10});
  // An ended touch stays listed until the next beginFrame(), so readers get one frame in which to
  // see it.
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  // A mouse event that the platform made from a real touch is not a second touch.
  in.pressMouse(0, {5, 5}, /*fromTouch=*/true);
  EXPECT_EQ(in.touchCount(), 0);
}

// A trackpad tap: press and release arrive between the same two frames.
TEST(Input, APressAndReleaseInOneFrameAreSeenAsBeganThenEnded) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse as touch" : "finger");
    Input in;
    in.setMouseAsTouch(true);
    in.beginFrame();
    if (mouse) {
      in.pressMouse(0, {10, 10});
      in.releaseMouse(0, {12, 10});
    } else {
      in.touchDown(3, {10, 10});
      in.touchUp(3, {12, 10});
    }
    // Both events came before the next beginFrame(), yet this frame reports only the press.
    // Applying the release now would hide Began from code that polls once a frame.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(10, 10)) << "the press where it happened";
    EXPECT_TRUE(in.hasDeferredRelease());
    if (mouse) {
      EXPECT_TRUE(in.getMouseButtonDown(0));
      EXPECT_FALSE(in.getMouseButtonUp(0));
      EXPECT_EQ(in.mousePosition(), glm::vec2(10, 10));
    }
    // This frame delivers the held release: the touch ends at x 12, with a delta of 12 - 10 = 2.
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(12, 10));
    EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(2, 0));
    EXPECT_FALSE(in.hasDeferredRelease());
    if (mouse) {
      EXPECT_TRUE(in.getMouseButtonUp(0));
      EXPECT_FALSE(in.getMouseButton(0));
      EXPECT_EQ(in.mousePosition(), glm::vec2(12, 10));
    }
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.getMouseButtonUp(0));
  }
  // A cancel is never held back: whoever cancels (an advertisement taking the input) means now,
  // and a release waiting behind it is dropped with the touch.
  Input in;
  in.beginFrame();
  in.touchDown(1, {5, 5});
  in.touchUp(1, {6, 5});
  in.touchCancel(1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Cancelled);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, KeysAndVirtualButtons) {
  Input in;
  in.beginFrame();
  in.pressKey(Key::A);
  EXPECT_TRUE(in.getButtonDown("Left"));
  EXPECT_TRUE(in.getKeyDown(Key::A));
  in.beginFrame();
  EXPECT_FALSE(in.getButtonDown("Left"));
  EXPECT_TRUE(in.getButton("Left"));
  in.pressKey(Key::A);  // a repeat while held is not a new press
  EXPECT_FALSE(in.getKeyDown(Key::A));
  EXPECT_FALSE(in.getButtonDown("NoSuchButton"));
}

TEST(DrawList, WorldSpritesAreDrawnFarToNearThroughALookingDownCamera) {
  Headless h;
  h.loadScene("Board", [](Engine& e) {
    GameObject& cam = e.world().createObject("Main Camera");
    // The camera sits at height 10 and is pitched 90 degrees to look down, so world z runs up the
    // screen and world y is depth.
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setRotation(axisAngle(90, {1, 0, 0}));
    cam.addComponent<Camera>().orthographicSize = 5;
    auto sprite = makeSprite(std::make_shared<Texture>(Texture{"", 10, 10}), "test");
    // Near is created first but must be drawn last, so the order has to come from depth: it is 10
    // units from the camera, Far 10.2.
    for (auto [name, y, z] : {std::tuple{"Near", 0.0f, 2.0f}, std::tuple{"Far", -0.2f, 0.0f}}) {
      GameObject& go = e.world().createObject(name);
      go.transform().setPosition({0, y, z});
      go.transform().setRotation(axisAngle(90, {1, 0, 0}));
      go.addComponent<SpriteRenderer>().sprite = sprite;
    }
  });
  DrawList list = h.engine().drawList(1080, 1920);
  ASSERT_EQ(list.items.size(), 2u);
  // Far (below) first; Near sits 2 units up the board, which is higher on screen.
  glm::vec2 farCentre = (list.items[0].corners[0] + list.items[0].corners[2]) * 0.5f;
  glm::vec2 nearCentre = (list.items[1].corners[0] + list.items[1].corners[2]) * 0.5f;
  EXPECT_NEAR(farCentre.x, 540, 1e-2);
  EXPECT_NEAR(farCentre.y, 960, 1e-2);
  EXPECT_NEAR(nearCentre.y, 960 + 2 * 192, 1e-2);  // 1920/2 px per 5 units
  // Not mirrored: the sprite's first corner is its bottom-left on screen.
  EXPECT_LT(list.items[1].corners[0].x, list.items[1].corners[1].x);
  EXPECT_LT(list.items[1].corners[0].y, list.items[1].corners[3].y);
}

}  // namespace
}  // namespace twofold
