/*
 * Drives the grid board scene with keys, clicks, swipes and window sizes, and checks the outcome
 * in the components, the on-screen texts and the JSON dump of the boards. Input given to step() as
 * a callback is fed in for that frame, which lets a test place press, drag and release exactly.
 * Tests about touch switch the mouse to touch after loading and before the first gesture. The dump
 * is taken before and after a gesture to tell whether tiles moved.
 */
#include <gtest/gtest.h>

#include "decoration/sprite_smooth_move.h"
#include "gridboard/grid_dump.h"
#include "gridboard/grid_manager.h"
#include "gridboard/tiles_controller.h"
#include "input/swipe_detector.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The fixed seed makes the random tiles repeat from run to run, so a failure can be reproduced.
Headless::Options gameScenes() {
  Headless::Options o;
  o.seed = 11;
  o.withGameScenes = true;
  return o;
}

std::string textOf(World& w, const std::string& name) {
  GameObject* go = w.find(name);
  Text* t = go ? go->getComponent<Text>() : nullptr;
  return t ? t->text : "<none>";
}

TEST(MainScene, PlaysWithTheKeysAndScoresAndGoesBackToTheMenu) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("mainscene")) << "names ignore case";
  GridManager* grid = h.world().findObjectOfType<GridManager>();
  ASSERT_NE(grid, nullptr);
  h.step();
  ASSERT_EQ(grid->tileObjects().size(), 2u);
  int moves = 0;
  // Down and Left take turns, starting with Down, until the first merge scores. The limit of 200
  // keeps a board that never scores from hanging the test.
  for (int i = 0; i < 200 && grid->points() == 0; ++i) {
    const size_t before = grid->tileObjects().size();
    h.pressKey(i % 2 ? Key::Left : Key::Down);
    // Adds 1 when the press changed the number of tiles. Going from 2 to 3 counts, while one merge
    // together with one new tile leaves the number as it was and does not.
    moves += grid->tileObjects().size() != before;
  }
  EXPECT_GT(moves, 0);
  EXPECT_GT(grid->points(), 0);
  EXPECT_EQ(textOf(h.world(), "ScoreText"), std::to_string(grid->points()));
  Json dump = dumpGridBoards(h.engine());
  EXPECT_EQ(dump["points"], grid->points());
  EXPECT_EQ(dump["GridElements"], nullptr) << "the how-to board was never opened";
  // An error logged at any point of the play fails the test, even when the score is right.
  for (auto& line : h.log().lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;

  ASSERT_TRUE(h.click("BackToMenuButton"));
  EXPECT_EQ(h.engine().activeScene(), "Menu");
}

TEST(MainScene, TheHowToCardShowsAFreshFixedBoardAndRestsTheGrid) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.step();
  GridManager* grid = h.world().findObjectOfType<GridManager>();
  ASSERT_TRUE(h.click("HowToButton"));
  TilesController* fixed = h.world().findObjectOfType<TilesController>();
  ASSERT_NE(fixed, nullptr);
  h.steps(2);
  EXPECT_EQ(fixed->state(), TilesController::State::WaitingForInput);
  int numbers = 0;
  // Zero marks an empty cell, so this counts the cells that hold a number: 2 of the 16.
  for (int v : fixed->GridElements) numbers += v != 0;
  EXPECT_EQ(numbers, 2);
  EXPECT_EQ(dumpGridBoards(h.engine())["GridElements"].size(), 16u);
  h.pressKey(Key::Left);
  h.pressKey(Key::Up);
  EXPECT_EQ(grid->state(), GridManager::State::WaitingForInput) << "no move under the card";
  // The state alone would not show that the grid is at rest, since it also waits for input in
  // normal play.
  EXPECT_FALSE(grid->enabled());
  ASSERT_TRUE(h.click("HowToCloseButton"));
  EXPECT_TRUE(grid->enabled());
  EXPECT_EQ(h.world().findObjectOfType<TilesController>(), nullptr);
}

TEST(MainScene, AMouseClickThatClosesTheHowToIsNoMove) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.input().setMouseAsTouch(true);  // a desktop: every click is also a touch
  h.step();
  GridManager* grid = h.world().findObjectOfType<GridManager>();
  ASSERT_NE(grid, nullptr);
  const Json before = dumpGridBoards(h.engine());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(h.click("HowToButton"));
    ASSERT_TRUE(h.click("HowToCloseButton"));
    h.steps(2);
  }
  // Points alone are not enough: a move that merges nothing shifts tiles and leaves them at 0.
  EXPECT_EQ(grid->points(), 0);
  EXPECT_EQ(dumpGridBoards(h.engine())["cells"], before["cells"]) << "the clicks moved tiles";
  // A real swipe after them still plays.
  for (int i = 0; i < 6 && dumpGridBoards(h.engine())["cells"] == before["cells"]; ++i) {
    // Even rounds swipe 200 pixels left, from 270 to 70, and odd rounds 200 right, to 470. Both
    // directions are tried because tiles already against one side may not move that way.
    h.swipe({270.0f, 480.0f}, {i % 2 ? 470.0f : 70.0f, 480.0f}, 4);
    h.step();
  }
  EXPECT_NE(dumpGridBoards(h.engine())["cells"], before["cells"]);
}

TEST(MainScene, TheDiagnosticsStripShowsWhatEachReaderSaw) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.input().setMouseAsTouch(true);  // a desktop: a mouse drag is a touch as well
  h.step();
  ASSERT_TRUE(h.click("DiagnosticsButton"));
  ASSERT_NE(h.world().find("Diagnostics"), nullptr);
  EXPECT_EQ(h.world().find("GridTitle"), nullptr) << "the strip takes the title's place";
  EXPECT_NE(h.world().find("NewGameButton"), nullptr) << "a new game stays at hand";
  // Three frames make one drag, 300 to 450 to 600 at the same height, so the direction can only be
  // right. The readers each report it in their own words.
  h.step(1.0f / 60.0f, [](Input& in) { in.pressMouse(0, {300.0f, 700.0f}); });
  h.step(1.0f / 60.0f, [](Input& in) { in.moveMouse({450.0f, 700.0f}); });
  h.step(1.0f / 60.0f, [](Input& in) { in.releaseMouse(0, {600.0f, 700.0f}); });
  EXPECT_EQ(textOf(h.world(), "SwipeControllerText"), "RIGHT");
  EXPECT_EQ(textOf(h.world(), "SwipeDetectorText"), "OnSwipeRight");
  EXPECT_EQ(textOf(h.world(), "GridInfoText"), "RIGHT");
  bool centred = false;
  // The label is looked for by its text among all that were drawn, so its place in the list
  // doesn't matter.
  for (auto& l : h.engine().gui().labels()) centred |= l.text == "Swipe Right";
  EXPECT_TRUE(centred);
  ASSERT_TRUE(h.click("DiagnosticsButton"));
  EXPECT_EQ(h.world().find("Diagnostics"), nullptr);
  EXPECT_NE(h.world().find("GridTitle"), nullptr);
}

TEST(MainScene, AQuickTapIsNotASwipeFromTheLastPress) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.input().setMouseAsTouch(true);
  h.step();
  ASSERT_TRUE(h.click("DiagnosticsButton"));  // shows the words the board writes for each move
  h.step(1.0f / 60.0f, [](Input& in) { in.pressMouse(0, {200.0f, 1000.0f}); });
  h.step(1.0f / 60.0f, [](Input& in) { in.releaseMouse(0, {200.0f, 1000.0f}); });
  // A trackpad tap far from that press: down and up between the same two frames.
  h.step(1.0f / 60.0f, [](Input& in) {
    // This press is 600 pixels right of the last one. A reader that still measured from the old
    // start at 200 would report RIGHT, so the dashes below show that it took the new start.
    in.pressMouse(0, {800.0f, 1000.0f});
    in.releaseMouse(0, {800.0f, 1000.0f});
  });
  h.steps(2);
  EXPECT_EQ(textOf(h.world(), "GridInfoText"), "-");
  EXPECT_EQ(textOf(h.world(), "SwipeControllerText"), "-");
}

TEST(MainScene, TheBackdropDriftsOutOfTheBoardCamerasSight) {
  Headless h(gameScenes());
  ASSERT_TRUE(h.loadScene("MainScene"));
  GameObject* bg = h.world().find("DriftingBackground");
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->getComponent<SpriteSmoothMove>(), nullptr);
  const glm::vec3 start = bg->transform().position();
  h.steps(60);
  // Sixty steps carry the backdrop 3 units along x, which is 0.05 a step.
  EXPECT_NEAR(bg->transform().position().x - start.x, 3.0f, 1e-3f);
  // The board camera sees the tiles but not the backdrop, which is behind it.
  auto* board = h.world().find("Main Camera")->getComponent<Camera>();
  // The z of the result tells the side of the camera: negative is behind it, positive in front.
  EXPECT_LT(board->worldToScreen(bg->transform().position(), 1080, 1920).z, 0.0f);
  EXPECT_GT(board->worldToScreen(glm::vec3(0.0f), 1080, 1920).z, 0.0f);
}

// In landscape the column left of the board is drawn as large as a short window needs and the
// board's room allows, and portrait gets back what was authored.
TEST(MainScene, TheLandscapeColumnSizesToTheWindowAndPortraitGetsItsLayoutBack) {
  Headless h(gameScenes());
  // The scene is loaded in portrait, so the sizes read below are the authored ones, before any
  // landscape layout has touched them.
  h.input().setScreenSize(390, 844);
  ASSERT_TRUE(h.loadScene("MainScene"));
  h.step();
  Text* caption = h.world().find("ScoreCaption")->getComponent<Text>();
  GameObject* hint = h.world().find("HintText");
  auto* newGame = h.world().find("NewGameButton")->getComponent<RectTransform>();
  const float authoredFont = caption->fontSize;
  const glm::vec2 authoredSize = newGame->size;
  struct Shape {
    int w, h;
  };
  float phoneFont = 0.0f;
  // The order matters: the phone on its side sets phoneFont, the tablet is compared with it, and
  // portrait comes last to show that both landscape layouts were undone.
  for (Shape s : {Shape{667, 375}, Shape{1180, 820}, Shape{390, 844}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    h.input().setScreenSize(s.w, s.h);
    h.steps(2);
    const CanvasFrame frame = CanvasFrame::forScreen(s.w, s.h);
    if (s.w < s.h) {
      // Exact equality is meant: the authored values come back unchanged, not nearly so.
      EXPECT_EQ(caption->fontSize, authoredFont);
      EXPECT_EQ(newGame->size, authoredSize);
      continue;
    }
    const Json board = dumpGridBoards(h.engine())["rect"];  // pixels: x, y, width, height
    EXPECT_GE(board[3].get<float>(), 0.8f * static_cast<float>(s.h)) << "the board keeps its share of the height";
    const UiRect words = rectOf(*hint, frame);
    // The hint's rectangle is in canvas units and the board's in pixels, so the right edge is
    // multiplied by the scale before the two are compared. The type and button sizes below are
    // turned into pixels the same way.
    EXPECT_LT((words.min.x + words.size.x) * frame.scale, board[0].get<float>()) << "the column is clear of the board";
    EXPECT_GE(caption->fontSize * frame.scale, 12.0f) << "the smallest type is readable";
    EXPECT_GE(newGame->size.y * frame.scale, 44.0f);
    // A height of 375 takes this branch and 820 the other.
    if (s.h < 400) {
      phoneFont = caption->fontSize;
    } else {
      // A tablet on its side needs less zoom to read and has less room beside the board.
      EXPECT_GT(caption->fontSize, authoredFont);
      EXPECT_LT(caption->fontSize, phoneFont);
    }
  }
}

}  // namespace
}  // namespace twofold
