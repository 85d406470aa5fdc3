/*
 * Feeds touches and keys into a complete board scene, frame by frame, and judges them by what the
 * board does. The touch tests cover distance, direction, duration, cancelling and a second finger;
 * the key tests cover when a key is refused, the order of two keys in one frame, and the keys that
 * leave the game. Boards are laid out by hand before the input, so the result does not depend on
 * where the first random number fell.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

// An 8 in the middle shows which way the board was pushed (new numbers are only 2s and 4s).
std::string whereIsTheEight(Main& m) {
  // Meant for a board of side 4. One push from (1, 1) changes one coordinate, so the 8 meets a
  // single wall; in a corner the x test would win, and (3, 3) would give "right".
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (m.plateAt(x, y)->number == 8) {
        if (x == 0) return "left";
        if (x == 3) return "right";
        if (y == 3) return "up";
        if (y == 0) return "down";
        return "none";
      }
  return "lost";
}

void eightInTheMiddle(Main& m) {
  clearBoard(m);
  m.plateAt(1, 1)->setNumber(8);
}

// The release comes exactly `frames` steps of 1/60 s after the touch, so 27 frames last 0.45 s and
// 33 last 0.55 s. The moves in between follow a straight line, and the full distance is reached
// only at the release.
void touchFor(testing::Headless& h, glm::vec2 d, int frames, bool cancel = false) {
  glm::vec2 from(500, 900);
  h.step(1.0f / 60.0f, [&](Input& in) { in.touchDown(1, from); });
  for (int i = 1; i < frames; ++i)
    h.step(1.0f / 60.0f, [&](Input& in) { in.touchMove(1, from + d * (float(i) / frames)); });
  h.step(1.0f / 60.0f, [&](Input& in) {
    if (cancel)
      in.touchCancel(1);
    else
      in.touchUp(1, from + d);
  });
}

TEST(TouchManager, SwipeRules) {
  struct Case {
    const char* name;
    glm::vec2 d;
    int frames;
    const char* expected;
  };
  // The longer axis decides and a tie goes to the vertical one, with y growing upward. The
  // distance must exceed 25 pixels, and the time limit lies between 0.45 and 0.55 s.
  const Case cases[] = {
      {"30 right, 10 up", {30, 10}, 12, "right"},
      {"mostly up", {-30, 40}, 12, "up"},
      {"45 degrees goes vertical", {30, -30}, 12, "down"},
      {"left", {-200, 20}, 6, "left"},
      {"exactly 25 pixels", {25, 0}, 6, "none"},
      {"just over 25", {25.5f, 0}, 6, "right"},
      {"0.45 s", {100, 0}, 27, "right"},
      {"0.55 s", {100, 0}, 33, "none"},
  };
  for (const Case& c : cases) {
    // Each case needs its own board, because a move shifts the 8 and adds a random number.
    auto h = makeBoard();
    Main& m = mainOf(*h);
    eightInTheMiddle(m);
    touchFor(*h, c.d, c.frames);
    EXPECT_EQ(whereIsTheEight(m), c.expected) << c.name;
  }
}

TEST(TouchManager, CancelledAndTwoFingerTouchesMakeNoMove) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  eightInTheMiddle(m);
  touchFor(*h, {200, 0}, 6, /*cancel=*/true);
  EXPECT_EQ(whereIsTheEight(m), "none");

  glm::vec2 a(300, 900), b(700, 900);
  h->step(1.0f / 60.0f, [&](Input& in) { in.touchDown(1, a); });
  h->step(1.0f / 60.0f, [&](Input& in) { in.touchDown(2, b); });
  // Longer than the 0.55 s already refused in the rules above, so the first finger's lift fails on
  // time although its 200 pixels are far enough.
  h->advance(0.6f);
  h->step(1.0f / 60.0f, [&](Input& in) { in.touchUp(2, b + glm::vec2(200, 0)); });
  EXPECT_EQ(whereIsTheEight(m), "none") << "nothing while two fingers are down";
  h->step(1.0f / 60.0f, [&](Input& in) { in.touchUp(1, a + glm::vec2(200, 0)); });
  EXPECT_EQ(whereIsTheEight(m), "none") << "judged against the old start: too slow";
}

TEST(TouchManager, SwipesMoveEvenWhenTheKeysWouldNot) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  eightInTheMiddle(m);
  m.gamePlayed = false;
  h->pressKey(Key::Left);
  EXPECT_EQ(whereIsTheEight(m), "none");
  h->swipe({500, 900}, {300, 900});
  EXPECT_EQ(whereIsTheEight(m), "left");
}

TEST(BoardKeys, GatedByPlayMovesLeftAndAMoveInProgress) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  eightInTheMiddle(m);
  // Set by hand to imitate a move under way. Nothing in this test clears it, so it is reset before
  // the second press, which shows that the flag alone held the key back.
  MainTestAccess::processing(m) = true;
  h->pressKey(Key::Up);
  EXPECT_EQ(whereIsTheEight(m), "none");
  MainTestAccess::processing(m) = false;
  h->pressKey(Key::Up);
  EXPECT_EQ(whereIsTheEight(m), "up");

  setBoard(m, blockedRows(4));
  int score = m.getScore();
  auto* click = h->world().find("GameManager")->getComponent<AudioSource>();
  int clicks = click->playCount();
  h->pressKey(Key::Left);
  EXPECT_EQ(click->playCount(), clicks) << "a blocked board takes no key";
  EXPECT_EQ(m.getScore(), score);
}

TEST(BoardKeys, LeftAndRightInOneFrameMakeTwoMovesInThatOrder) {
  auto h = makeBoard();
  Main& m = mainOf(*h);
  // Only the row of the 8 can move sideways, so the new number lands there, beside the 8.
  auto rows = blockedRows(4);
  // Rows are written top first, so rows[2] is y = 1, the row read below.
  rows[2] = {0, 8, 0, 0};
  setBoard(m, rows);
  // Right is pressed first on purpose: the result then shows that the board's own order counts,
  // not the order of the presses.
  h->step(1.0f / 60.0f, [](Input& in) {
    in.pressKey(Key::Right);
    in.pressKey(Key::Left);
  });
  // Left first: [8 _ _ _], a number lands to its right, then right: [_ _ 8 n].
  // Right first would have ended as [n 8 _ _].
  EXPECT_EQ(m.plateAt(2, 1)->number, 8);
  EXPECT_FALSE(m.plateAt(3, 1)->empty);
}

TEST(BoardKeys, EscapeQuitsAndMenuGoesToTheMenu) {
  auto h = makeBoard();
  mainOf(*h).gamePlayed = false;  // also after game over
  h->pressKey(Key::Escape);
  EXPECT_TRUE(h->engine().quitRequested());

  auto g = makeBoard();
  g->pressKey(Key::Menu);
  EXPECT_EQ(g->engine().activeScene(), "Menu");
  EXPECT_NE(g->world().find("MenuMarker"), nullptr);

  // By name, not by its place in the scene list.
  testing::Headless other;
  // Takes the first place in the scene list, so a jump to the first scene would end here instead
  // of in the menu.
  other.engine().scenes().add("Elsewhere", [](Engine& e) { e.world().createObject("ElsewhereMarker"); });
  other.engine().scenes().add("Menu", [](Engine& e) { e.world().createObject("MenuMarker"); });
  other.loadScene("Board", [](Engine& e) { board_test::buildBoardScene(e, {}); });
  other.pressKey(Key::Menu);
  EXPECT_EQ(other.engine().activeScene(), "Menu");
}

}  // namespace
}  // namespace twofold
