/*
 * Drives the two swipe readers through a headless engine and checks what each makes of a mouse
 * drag. The fixture's scene puts both on one object but gives each its own Text, so their results
 * stay apart. A test plays press, hold and release frames, then reads back the text, the message
 * index or the GUI label. The raw pointers are filled while the scene loads, and the world owns
 * what they point to.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "input/swipe_controller.h"
#include "input/swipe_detector.h"
#include "input/swipe_detector2.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

struct Swipes : ::testing::Test {
  Headless h;
  SwipeController* controller = nullptr;
  SwipeDetector* detector = nullptr;
  Text* controllerText = nullptr;
  Text* detectorText = nullptr;

  void SetUp() override {
    h.loadScene("Swipes", [this](Engine& e) {
      GameObject& a = e.world().createObject("ControllerText");
      controllerText = &a.addComponent<Text>();
      GameObject& b = e.world().createObject("DetectorText");
      detectorText = &b.addComponent<Text>();
      GameObject& go = e.world().createObject("Readers");
      controller = &go.addComponent<SwipeController>();
      controller->TextInfo = &a;
      detector = &go.addComponent<SwipeDetector>();
      detector->TextInfo = &b;
      go.addComponent<SwipeDetector2>();
    });
  }
  // A press, `frames` frames of `dt`, and a release `delta` pixels away.
  void drag(glm::vec2 delta, int frames, float dt) {
    glm::vec2 from{540.0f, 960.0f};
    h.step(dt, [&](Input& in) { in.pressMouse(0, from); });
    // Press and release take a step each, so this loop adds frames - 1: with 4 frames of 0.01 s
    // the release comes 0.04 s after the press. With 1 frame it is skipped.
    for (int i = 1; i < frames; ++i) h.step(dt);
    h.step(dt, [&](Input& in) { in.releaseMouse(0, from + delta); });
  }
  // Picks the label by its rectangle, since the text is what varies; the placeholder tells a label
  // that was not drawn from one drawn empty.
  std::string guiLabel() {
    for (auto& l : h.engine().gui().labels())
      if (l.rect == SwipeDetector::labelRect(1080, 1920)) return l.text;
    return "<no label>";
  }
};

TEST_F(Swipes, SwipeControllerWritesTheWordsPastItsThresholds) {
  struct Case {
    float threshold;
    glm::vec2 delta;
    std::string shown;
  } cases[] = {
      {0.0f, {0.0f, 0.0f}, "-"},         // ends where it began: nothing
      {0.0f, {40.0f, -20.0f}, "RIGHT"},  // DOWN, then RIGHT written over it
      {50.0f, {30.0f, 80.0f}, "UP"},    {50.0f, {-51.0f, 50.0f}, "LEFT"},
      {50.0f, {0.0f, -50.0f}, "-"},  // equal to the threshold is not past it
  };
  for (const Case& c : cases) {
    // Reset for each case, because a swipe that passes no threshold leaves the old text standing.
    controllerText->text = "-";
    controller->minSwipeDistX = controller->minSwipeDistY = c.threshold;
    h.swipe({300.0f, 300.0f}, glm::vec2(300.0f, 300.0f) + c.delta, 3);
    EXPECT_EQ(controllerText->text, c.shown) << c.delta.x << ", " << c.delta.y;
  }
}

TEST_F(Swipes, SwipeDetectorNamesFastLongSwipesNearAnAxis) {
  struct Case {
    glm::vec2 delta;
    int frames;
    float dt;
    int index;
    std::string gui, handler;
  } cases[] = {
      {{100, 0}, 4, 0.01f, 2, "Swipe Right", "OnSwipeRight"},  // 2500 px/s over 0.04 s
      {{-100, 0}, 4, 0.01f, 1, "Swipe Left", "OnSwipeLeft"},
      {{0, 100}, 4, 0.01f, 3, "Swipe Top", "OnSwipeTop"},
      {{0, -100}, 4, 0.01f, 4, "Swipe Bottom", "OnSwipeBottom"},
      {{100 * std::cos(0.4f), 100 * std::sin(0.4f)}, 4, 0.01f, 2, "Swipe Right", "OnSwipeRight"},  // 23 degrees
  };
  for (const Case& c : cases) {
    detectorText->text = "-";
    drag(c.delta, c.frames, c.dt);
    EXPECT_EQ(detector->messageIndex(), c.index);
    EXPECT_EQ(guiLabel(), c.gui);
    EXPECT_EQ(detectorText->text, c.handler);
  }
}

TEST_F(Swipes, SlowShortOrOffAxisSwipes) {
  drag({100, 0}, 4, 0.01f);
  ASSERT_EQ(detector->messageIndex(), 2);
  // Another right swipe would set the index to 2 again, so only this text can show that a rejected
  // drag was not reported.
  detectorText->text = "-";
  drag({100, 0}, 10, 0.01f);  // 1000 px/s: too slow, nothing changes
  EXPECT_EQ(detector->messageIndex(), 2);
  drag({40, 0}, 1, 0.01f);  // 4000 px/s but 40 px: too short
  EXPECT_EQ(detector->messageIndex(), 2);
  EXPECT_EQ(detectorText->text, "-");

  // 45 degrees is 45 from both axes; exactly 30 from the X axis is 60 from Y: both no direction.
  for (float degrees : {45.0f, 30.0f, 150.0f, -30.0f}) {
    // A good swipe first puts the index back to 2, so the 0 below must come from the off-axis drag
    // itself.
    drag({100, 0}, 4, 0.01f);
    ASSERT_EQ(detector->messageIndex(), 2);
    const float rad = glm::radians(degrees);
    // The length stays 100 px and the speed 2500 px/s, which leaves the angle as the only ground
    // for refusal.
    drag({100.0f * std::cos(rad), 100.0f * std::sin(rad)}, 4, 0.01f);
    EXPECT_EQ(detector->messageIndex(), 0) << degrees << " degrees";
    EXPECT_EQ(guiLabel(), "");
  }
}

TEST_F(Swipes, TheGuiLabelIsCentredOnA1080By1920Screen) {
  EXPECT_EQ(SwipeDetector::labelRect(1080, 1920), glm::vec4(440, 928, 200, 64));
  // 541 / 2 gives 270, less half the width is 170; 961 / 2 gives 480, less half the height is 448.
  EXPECT_EQ(SwipeDetector::labelRect(541, 961), glm::vec4(170, 448, 200, 64)) << "integer halves";
  h.step();
  EXPECT_EQ(guiLabel(), "") << "drawn every frame, empty until a swipe";
}

TEST_F(Swipes, TheControllerIsFoundAsTheSingleInstance) {
  EXPECT_EQ(SwipeController::instance(h.engine()), controller);
  // Takes the components along with the object, so the fixture's controller and detector must not
  // be used after this.
  h.world().destroyImmediate(controller->gameObject());
  EXPECT_EQ(SwipeController::instance(h.engine()), nullptr);
}

}  // namespace
}  // namespace twofold
