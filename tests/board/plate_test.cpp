/*
 * Checks a single cell of the board: its number, the sprite that goes with it, the limit of one
 * doubling per move and the bounce. Cells normally come from a loaded board, which gives them
 * their skin; the last test creates one without a board.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

TEST(Plate, NumbersSpritesAndTheOneDoublePerMove) {
  auto h = makeBoard({.sprites = 12});
  Main& m = mainOf(*h);
  clearBoard(m);
  Plate& p = *m.plateAt(0, 0);
  auto* sr = p.getComponent<SpriteRenderer>();
  EXPECT_TRUE(p.empty);
  EXPECT_EQ(p.getNumber(), 0);
  EXPECT_EQ(p.deleteNumber(), 0);
  EXPECT_TRUE(p.empty);
  EXPECT_EQ(sr->sprite, p.emptySprite);

  p.setNumber(2);
  EXPECT_EQ(sr->sprite, m.arrayCurrentSkin[0]) << "copied from the skin at creation";
  p.setNumber(4096);
  // The sprite index is the power of two less one: 2 uses index 0 and 4096, the twelfth power,
  // uses index 11, the last of twelve.
  EXPECT_EQ(sr->sprite, m.arrayCurrentSkin[11]);

  p.setNumber(2048);
  EXPECT_TRUE(p.advance());
  EXPECT_EQ(p.number, 4096);
  EXPECT_FALSE(p.advance()) << "second double within one move";
  // Lifts the mark of the first doubling, so the next refusal can only come from the missing
  // sprite.
  p.isStackingThisTurn = false;
  EXPECT_FALSE(p.advance()) << "8192 has no sprite with twelve";
  EXPECT_EQ(p.number, 4096);
  EXPECT_EQ(p.deleteNumber(), 4096);
  EXPECT_EQ(sr->sprite, p.emptySprite);
}

TEST(Plate, BounceAtASteadyFrameTime) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  h->advance(0.5f);  // the first number finished growing
  Plate& p = *m.plateAt(2, 2);
  GameObject& cell = p.gameObject();
  const float s0 = cell.transform().localScale().x;
  h->step(0.1f);  // the routine reads this frame time in its first step
  p.setNumber(2);
  p.startRoutine(p.Bounce());
  // The scale is 1 + 0.15 * t, so t = 0.75 gives 1.1125 and the peak at t = 1 gives 1.15. The
  // first value is read before any frame, since the routine has already taken a step.
  std::vector<float> seen{cell.transform().localScale().x / s0};
  for (int i = 0; i < 5; ++i) {
    h->step(0.1f);
    seen.push_back(cell.transform().localScale().x / s0);
  }
  // p = 0.25, 0.5, 0.75, 1.0, 1.25: t = 0.75, 1, 0.75, 0, 0 (clamped), then the routine ends.
  const float expected[] = {1.1125f, 1.15f, 1.1125f, 1.0f, 1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f) << "step " << i;
  EXPECT_EQ(p.runningRoutines(), 0);
  // The bounce must end at the starting scale, or repeated bounces would make the cell grow or
  // shrink.
  EXPECT_FLOAT_EQ(seen[5], 1.0f);
}

TEST(Plate, NeedsTheBoardToCopyItsSkin) {
  testing::Headless h;
  Template cell{"Cell", [](GameObject& go) {
                  go.addComponent<SpriteRenderer>();
                  go.addComponent<Plate>().arraySprite.resize(12);
                }};
  // The scene is empty on purpose: a cell that finds no board to copy from must report it in the
  // log.
  h.loadScene("Empty", [](Engine&) {});
  h.world().instantiate(cell);
  EXPECT_TRUE(h.log().contains("no GameManager"));
}

}  // namespace
}  // namespace twofold
