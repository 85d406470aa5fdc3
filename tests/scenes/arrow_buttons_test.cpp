// The direction buttons by the main board: where they stand at the four window shapes, that a
// press is exactly its arrow key's move, and that a press a button takes never swipes the board.
#include <gtest/gtest.h>

#include <random>

#include "board/board_dump.h"
#include "board/main.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "screens/arrow_pad.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

const char* kArrows[] = {"ArrowLeftButton", "ArrowRightButton", "ArrowUpButton", "ArrowDownButton"};
const Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down};

struct Shape {
  int w, h;
};
constexpr Shape kShapes[] = {{390, 844}, {820, 1180}, {1280, 720}, {844, 390}};

std::unique_ptr<Headless> game(bool arrows, uint32_t seed = 3, Shape shape = {390, 844}) {
  auto h = std::make_unique<Headless>(Headless::Options{.seed = seed, .withGameScenes = true});
  h->input().setScreenSize(shape.w, shape.h);
  if (arrows) h->prefs().setInt("ArrowButtons", 1);
  h->loadScene("Game");
  h->steps(3);  // the board's view settles, and the pad with it
  return h;
}

// Screen pixels, y up.
UiRect screenRect(Headless& h, const std::string& name) {
  GameObject* go = h.world().find(name);
  if (!go) return {};
  CanvasFrame f = CanvasFrame::forScreen(h.input().screenWidth(), h.input().screenHeight());
  UiRect r = rectOf(*go, f);
  return {f.toScreen(r.min), r.size * f.scale};
}

UiRect boardRect(Headless& h) {
  Json d = dumpMainBoard(h.engine());
  const Json& r = d["board"]["rect"];  // y down
  const float height = static_cast<float>(h.input().screenHeight());
  return {{r[0].get<float>(), height - r[1].get<float>() - r[3].get<float>()}, {r[2].get<float>(), r[3].get<float>()}};
}

bool overlaps(const UiRect& a, const UiRect& b) {
  return std::min(a.min.x + a.size.x, b.min.x + b.size.x) - std::max(a.min.x, b.min.x) > 0.5f &&
         std::min(a.min.y + a.size.y, b.min.y + b.size.y) - std::max(a.min.y, b.min.y) > 0.5f;
}

Json board(Headless& h) { return dumpMainBoard(h.engine())["board"]["cells"]; }

TEST(ArrowButtons, OffByDefaultAndNothingOfThemIsBuilt) {
  auto h = game(false);
  EXPECT_EQ(h->world().find("ArrowButtons"), nullptr);
  for (const char* name : kArrows) EXPECT_EQ(h->world().find(name), nullptr);
}

TEST(ArrowButtons, AFingerSizedButtonEachClearOfBoardBannerAndMenuAtEveryShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    auto h = game(true, 3, s);
    const UiRect board = boardRect(*h), menu = screenRect(*h, "MenuButton");
    const float scale = CanvasFrame::forScreen(s.w, s.h).scale;
    // The banner's strip: the bottom centre, 900 canvas units across.
    const UiRect banner{{s.w * 0.5f - 450.0f * scale, 0.0f}, {900.0f * scale, 140.0f * scale}};
    std::vector<UiRect> placed;
    for (const char* name : kArrows) {
      SCOPED_TRACE(name);
      const UiRect r = screenRect(*h, name);
      EXPECT_GE(r.size.x, 44.0f);
      EXPECT_GE(r.size.y, 44.0f);
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.min.x + r.size.x <= s.w && r.min.y + r.size.y <= s.h)
          << "off screen at " << r.min.x << "," << r.min.y;
      EXPECT_FALSE(overlaps(r, board));
      EXPECT_FALSE(overlaps(r, menu));
      EXPECT_FALSE(overlaps(r, banner));
      for (const UiRect& o : placed) EXPECT_FALSE(overlaps(r, o));
      placed.push_back(r);
      // A press at its centre lands on it.
      Button* hit = h->engine().pointer().buttonAt(h->engine(), r.center());
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->gameObject().name(), name);
    }
  }
}

// A phone's browser draws two or three pixels to a point: the pad is the same in points.
TEST(ArrowButtons, ThreePixelsToAPointMakeThePadThreeTimesAsManyPixels) {
  auto points = game(true, 3, {390, 844}), pixels = game(true, 3, {1170, 2532});
  for (const char* name : kArrows) {
    SCOPED_TRACE(name);
    const UiRect a = screenRect(*points, name), b = screenRect(*pixels, name);
    EXPECT_NEAR(b.size.x, 3.0f * a.size.x, 0.5f);
    EXPECT_NEAR(b.min.x, 3.0f * a.min.x, 1.5f);
    EXPECT_NEAR(b.min.y, 3.0f * a.min.y, 1.5f);
  }
}

// Two games from one seed, one played by keys and one by taps on the buttons (a finger: the
// touch and the mouse press the platform makes of it), keep the same board after every move.
TEST(ArrowButtons, ATapMakesExactlyTheMoveOfItsKey) {
  auto keys = game(true, 11), taps = game(true, 11);
  ASSERT_EQ(board(*keys), board(*taps));
  const int order[] = {0, 2, 1, 3, 0, 0, 3, 2, 1, 1, 2, 3, 0, 3};
  int changed = 0;
  for (int i : order) {
    const Json was = board(*keys);
    keys->pressKey(kKeys[i]);
    const glm::vec2 at = screenRect(*taps, kArrows[i]).center();
    taps->step(1.0f / 60.0f, [&](Input& in) {
      in.touchDown(7, at);
      in.pressMouse(0, at, true);
    });
    taps->step(1.0f / 60.0f, [&](Input& in) {
      in.touchUp(7, at);
      in.releaseMouse(0, at, true);
    });
    ASSERT_EQ(board(*keys), board(*taps)) << "after " << kArrows[i];
    changed += board(*keys) != was;
    ASSERT_EQ(Main::instance(keys->engine())->getScore(), Main::instance(taps->engine())->getScore());
  }
  EXPECT_GE(changed, 8) << "the moves should mostly move something";
}

// With the mouse playing as a finger (the desktop), a press that starts on a button and drags
// far enough for a swipe belongs to the button: the board does not move.
TEST(ArrowButtons, ADragThatBeginsOnAButtonNeverSwipesTheBoard) {
  auto h = game(true, 5);
  h->input().setMouseAsTouch(true);
  const Json before = board(*h);
  const int score = Main::instance(h->engine())->getScore();
  const glm::vec2 at = screenRect(*h, "ArrowUpButton").center();
  h->step(1.0f / 60.0f, [&](Input& in) { in.pressMouse(0, at); });
  for (int i = 1; i <= 3; ++i) h->step(1.0f / 60.0f, [&](Input& in) { in.moveMouse(at + glm::vec2(40.0f * i, 0)); });
  h->step(1.0f / 60.0f, [&](Input& in) { in.releaseMouse(0, at + glm::vec2(120.0f, 0)); });
  h->steps(2);
  EXPECT_EQ(board(*h), before) << "the drag moved the board";
  EXPECT_EQ(Main::instance(h->engine())->getScore(), score);

  // The same drag begun on the board is a swipe: it plays as the right key does.
  auto twin = game(true, 5);
  twin->pressKey(Key::Right);
  ASSERT_NE(board(*twin), before) << "pick a seed whose first right move moves something";
  const glm::vec2 from = boardRect(*h).center();
  h->step(1.0f / 60.0f, [&](Input& in) { in.pressMouse(0, from); });
  for (int i = 1; i <= 3; ++i) h->step(1.0f / 60.0f, [&](Input& in) { in.moveMouse(from + glm::vec2(40.0f * i, 0)); });
  h->step(1.0f / 60.0f, [&](Input& in) { in.releaseMouse(0, from + glm::vec2(120.0f, 0)); });
  h->steps(2);
  EXPECT_EQ(board(*h), board(*twin));
}

// Like the keys, the buttons rest once the game is over.
TEST(ArrowButtons, APressAfterGameOverDoesNothing) {
  auto h = game(true, 2);
  Main& m = *Main::instance(h->engine());
  std::mt19937 pick(4);
  for (int moves = 0; moves < 30000 && m.gamePlayed; ++moves) h->pressKey(kKeys[pick() % 4]);
  for (int i = 0; i < 200 && !m.gameOver(); ++i) h->step();
  ASSERT_TRUE(m.gameOver());
  const Json before = board(*h);
  auto& pad = *h->world().find("ArrowButtons")->getComponent<ArrowPad>();
  pad.PressLeft();
  pad.PressUp();
  pad.PressRight();
  pad.PressDown();
  EXPECT_EQ(board(*h), before);
}

}  // namespace
}  // namespace twofold
