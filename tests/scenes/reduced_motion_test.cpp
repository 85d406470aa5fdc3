// "Animations: reduced": the same game, the same waits, but no slide, bounce or growth on the
// main board (short fades instead), fades on the grid board, and a backdrop that stands still.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "board/board_dump.h"
#include "board/main.h"
#include "board/plate.h"
#include "gridboard/tile.h"
#include "platform/render/renderers.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

const Key kMoveKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down};

std::unique_ptr<Headless> motionGame(bool reduced, uint32_t seed) {
  auto h = std::make_unique<Headless>(Headless::Options{.seed = seed, .withGameScenes = true});
  h->input().setScreenSize(390, 844);
  if (reduced) h->prefs().setInt("Animations", 1);
  h->loadScene("Game");
  h->steps(60);  // the first number has grown in
  return h;
}

// Frames after a key press whose picture differs from the frame before, until it is still.
int animatedFramesOfAMove(Headless& h, Key key) {
  DrawList last = h.engine().drawList(390, 844);
  h.pressKey(key);  // the press and the release: two frames
  int changed = 0, still = 0;
  for (int f = 0; f < 240 && still < 10; ++f) {
    h.step();
    DrawList now = h.engine().drawList(390, 844);
    if (now == last) {
      ++still;
    } else {
      ++changed;
      still = 0;
    }
    last = std::move(now);
  }
  return changed + 2;  // the two frames of the press itself change the picture too
}

TEST(ReducedMotion, AMoveDrawsFarFewerAnimatedFrames) {
  int full = 0, reduced = 0, moves = 0;
  auto a = motionGame(false, 21), b = motionGame(true, 21);
  std::mt19937 pick(9);
  for (int i = 0; i < 12; ++i) {
    const Key k = kMoveKeys[pick() % 4];
    const Json before = dumpMainBoard(a->engine())["board"]["cells"];
    full += animatedFramesOfAMove(*a, k);
    reduced += animatedFramesOfAMove(*b, k);
    ASSERT_EQ(dumpMainBoard(a->engine())["board"], dumpMainBoard(b->engine())["board"]) << "the rules are the same";
    moves += dumpMainBoard(a->engine())["board"]["cells"] != before;
  }
  ASSERT_GE(moves, 8) << "most moves should move something";
  std::printf("animated frames over %d moves at 60 fps: full %d (%.1f a move), reduced %d (%.1f a move)\n", 12, full,
              full / 12.0, reduced, reduced / 12.0);
  EXPECT_GE(full, 12 * 15);
  EXPECT_LE(reduced * 3, full);
  EXPECT_LE(reduced, 12 * 9);
}

// Nothing moves or changes size: every cell is at its place at its rest size in every frame,
// and a fading number is fully drawn again within the fade's time.
TEST(ReducedMotion, CellsNeverSlideSwellOrGrowAndFadesEndAtFullStrength) {
  auto h = motionGame(true, 5);
  Main& m = *Main::instance(h->engine());
  const glm::vec3 rest(m.tileSize * (1.0f - m.outLinePercent));
  std::mt19937 pick(2);
  bool sawFade = false;
  for (int i = 0; i < 30; ++i) {
    h->step(1.0f / 60.0f, [&](Input& in) { in.pressKey(kMoveKeys[pick() % 4]); });
    for (int f = 0; f < 12; ++f) {
      const int n = m.boardSide();
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
          GameObject* cell = m.tileAt(x, y);
          Plate* plate = m.plateAt(x, y);
          ASSERT_EQ(cell->transform().position(), plate->goalPos) << "a slide at " << x << "," << y;
          ASSERT_EQ(cell->transform().localScale(), rest) << "a swell or a growth at " << x << "," << y;
          sawFade |= plate->fading();
          // Fades last a tenth of a second: six frames.
          if (f >= 7) {
            ASSERT_EQ(cell->getComponent<SpriteRenderer>()->color.a, 1.0f) << "still fading";
          }
        }
      h->step();
    }
  }
  EXPECT_TRUE(sawFade);
}

// The wait before the game-over panel is the same 1.8 seconds, and the game ends the same way.
TEST(ReducedMotion, TheGameOverWaitIsStillOnePointEightSeconds) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    auto h = motionGame(reduced, 8);
    Main& m = *Main::instance(h->engine());
    std::mt19937 pick(8);
    for (int i = 0; i < 30000 && m.movesLeft(); ++i) h->pressKey(kMoveKeys[pick() % 4]);
    ASSERT_FALSE(m.movesLeft());
    // The blocking move's frame was one frame ago (the key's release frame followed it).
    const double blockedAt = h->engine().time().time - 1.0 / 60.0;
    while (!m.gameOver() && h->engine().time().time < blockedAt + 5.0) h->step();
    ASSERT_TRUE(m.gameOver());
    EXPECT_NEAR(h->engine().time().time - blockedAt, 1.8, 1.0 / 60.0 + 1e-6);
  }
}

TEST(ReducedMotion, TheGridBoardsBackdropStandsStillAndItsTilesFadeInAtFullSize) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    Headless h({.withGameScenes = true});
    if (reduced) h.prefs().setInt("Animations", 1);
    h.loadScene("MainScene");
    h.step();
    GameObject* backdrop = h.world().find("DriftingBackground");
    ASSERT_NE(backdrop, nullptr);
    const glm::vec3 start = backdrop->transform().position();
    bool grew = false, faded = false;
    for (int f = 0; f < 120; ++f) {
      for (Tile* t : h.world().findObjectsOfType<Tile>()) {
        grew |= t->transform().localScale().x < 0.99f;
        faded |= t->getComponent<SpriteRenderer>()->color.a < 0.99f;
      }
      h.step();
    }
    EXPECT_EQ(backdrop->transform().position() == start, reduced);
    EXPECT_EQ(grew, !reduced) << "tiles grow in only with full animations";
    EXPECT_EQ(faded, reduced) << "and fade in only with reduced ones";
    for (Tile* t : h.world().findObjectsOfType<Tile>()) {
      EXPECT_EQ(t->transform().localScale(), glm::vec3(1.0f));
      EXPECT_EQ(t->getComponent<SpriteRenderer>()->color.a, 1.0f);
    }
  }
}

// Switched while the board is on screen, the next move already follows it.
TEST(ReducedMotion, SwitchingTakesAtTheNextMove) {
  auto h = motionGame(false, 21);
  Main& m = *Main::instance(h->engine());
  h->prefs().setInt("Animations", 1);
  h->step(1.0f / 60.0f, [&](Input& in) { in.pressKey(Key::Right); });
  for (int x = 0; x < m.boardSide(); ++x)
    for (int y = 0; y < m.boardSide(); ++y) EXPECT_EQ(m.tileAt(x, y)->transform().position(), m.plateAt(x, y)->goalPos);
}

}  // namespace
}  // namespace twofold
