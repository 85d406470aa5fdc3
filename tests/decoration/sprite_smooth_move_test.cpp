/*
 * Checks a background object that drifts one way and turns round every 40 seconds. Movement is a
 * fixed step per frame, while the turn comes from a routine that waits in scaled time, so the
 * tests vary frame length, time scale and the enabled state separately. The fixture builds the
 * object, and each test first calls make to choose the slow or the fast mode.
 */
#include <gtest/gtest.h>

#include "decoration/sprite_smooth_move.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

struct Drift : ::testing::Test {
  Headless h;
  SpriteSmoothMove* drift = nullptr;
  GameObject* go = nullptr;
  const glm::vec3 start{1.0f, 2.0f, 3.0f};

  // Must run before at(), because it fills both pointers while the scene is built.
  void make(bool slow) {
    h.loadScene("Drift", [&](Engine& e) {
      go = &e.world().createObject("Background");
      go->transform().setPosition(start);
      drift = &go->addComponent<SpriteSmoothMove>();
      drift->slow = slow;
    });
  }
  glm::vec3 at() const { return go->transform().position(); }
};

TEST_F(Drift, FastModeStepsEveryFrameThenHoldsAfterTheFirstFlip) {
  make(false);
  h.step();
  EXPECT_NEAR(at().x, start.x + 0.1f, 1e-5f);
  EXPECT_NEAR(at().y, start.y + 0.05f, 1e-5f);
  EXPECT_EQ(at().z, start.z);
  EXPECT_EQ(drift->lastPositionWritten(), at());
  h.step(0.25f);  // steps are per frame, whatever the frame's length
  EXPECT_NEAR(at().x, start.x + 0.2f, 1e-5f);

  h.advance(40.0f, 0.25f);
  ASSERT_TRUE(drift->movingLeft());
  glm::vec3 held = at();
  // Stops just short of the 40 s phase, so the object must not have moved at all; the next second
  // passes the turn.
  h.advance(39.5f, 0.25f);
  EXPECT_EQ(at(), held) << "the fast mode holds still for a whole phase";
  h.advance(1.0f, 0.25f);
  EXPECT_FALSE(drift->movingLeft());
  EXPECT_GT(at().x, held.x) << "and then drifts on";
}

TEST_F(Drift, SlowModeSwingsBackToItsStart) {
  make(true);
  const float dt = 0.25f;  // 160 frames to a phase
  int frames = 0;
  while (!drift->movingLeft()) {
    h.step(dt);
    ++frames;
  }
  // The flip happens in the frame's routines, after that frame's step: frames - 1 steps out.
  EXPECT_NEAR(at().x, start.x + 0.05f * frames, 1e-3f);
  EXPECT_NEAR(at().y, start.y + 0.01f * frames, 1e-3f);
  // As many frames back as out undo the steps one for one and end at the start.
  for (int i = 0; i < frames; ++i) h.step(dt);
  EXPECT_NEAR(at().x, start.x, 1e-3f);
  EXPECT_NEAR(at().y, start.y, 1e-3f);
  EXPECT_EQ(at().z, start.z);
}

TEST_F(Drift, TimeScaleZeroStopsTheFlipsButNotTheSteps) {
  make(false);
  h.engine().time().timeScale = 0.0f;
  // 60 s in frames of 0.25 s make 240 frames, each moving 0.1, so x gains 24 although no scaled
  // time passes.
  h.advance(60.0f, 0.25f);
  EXPECT_FALSE(drift->movingLeft());
  EXPECT_NEAR(at().x, start.x + 0.1f * 240, 1e-2f);
}

TEST_F(Drift, DisableAndEnableKeepOneFlipRoutineAndThePhase) {
  make(true);
  // The turn came at 40 s, so the next wait is about 1 s old when the component is disabled.
  h.advance(41.0f, 0.25f);
  ASSERT_TRUE(drift->movingLeft());
  drift->setEnabled(false);
  EXPECT_EQ(drift->runningRoutines(), 0);
  glm::vec3 stopped = at();
  h.advance(50.0f, 0.25f);
  EXPECT_EQ(at(), stopped) << "no steps while disabled";
  EXPECT_TRUE(drift->movingLeft()) << "and no flips";
  // Switching on, off and on again must leave one routine; a second one would add its own turns.
  drift->setEnabled(true);
  drift->setEnabled(false);
  drift->setEnabled(true);
  EXPECT_EQ(drift->runningRoutines(), 1);
  h.step(0.25f);
  EXPECT_LT(at().x, stopped.x) << "the phase goes on where it was";
  // 39.75 s have now passed since the last enable. Had the old wait gone on with its remaining 39
  // s, the object would already have turned.
  h.advance(39.5f, 0.25f);
  EXPECT_TRUE(drift->movingLeft()) << "the wait starts afresh at each enable";
  h.advance(1.0f, 0.25f);
  EXPECT_FALSE(drift->movingLeft());
  EXPECT_EQ(drift->runningRoutines(), 1);
}

}  // namespace
}  // namespace twofold
