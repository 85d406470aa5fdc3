/*
 * Drives the board of the real MainScene frame by frame with keys, swipes and clicks, and checks
 * its state, its tile list and the tiles in the world after each. A frame in Loaded places two
 * tiles and goes on to WaitingForInput. A move that changes something ends its frame in
 * CheckingMatches, and the next frame adds one tile and goes to WaitingForInput or GameOver. Tests
 * on GridPlay set up an exact position with Reset, placed tiles and a forced state, so chance only
 * enters where a frame places a tile.
 */
#include <set>

#include "gridboard/grid_dump.h"
#include "gridboard/grid_fixture.h"
#include "gridboard/tile_animation_handler.h"
#include "platform/pool/object_pool.h"

namespace twofold::grid_test {
namespace {

using State = GridManager::State;

// Counts tagged objects in the world instead of reading the board's own list. Comparing the two
// shows a tile that left the list but was not sent back to the pool.
int liveTiles(testing::Headless& h) { return static_cast<int>(h.world().findAllWithTag("Tile").size()); }

TEST_F(GridFixture, TheFirstFramePlacesTwoTilesAndWaitsForInput) {
  EXPECT_EQ(grid->state(), State::Loaded);
  h.step();
  EXPECT_EQ(grid->state(), State::WaitingForInput);
  EXPECT_EQ(grid->tileObjects().size(), 2u);
  EXPECT_EQ(liveTiles(h), 2);
  h.steps(3);
  EXPECT_EQ(grid->tileObjects().size(), 2u) << "nothing more without input";
}

TEST(GridGeometry, CellsAndWorldPointsMapBothWays) {
  // Cells are 1.1 apart and y runs downward in rows but upward in the world. Cell (1, 2) is
  // therefore at x = -1.65 + 1.1 = -0.55 and y = 1.65 - 2.2 = -0.55.
  EXPECT_EQ(GridManager::GridToWorldPoint(0, 0), glm::vec2(-1.65f, 1.65f));
  EXPECT_FLOAT_EQ(GridManager::GridToWorldPoint(3, 3).x, 1.65f);
  EXPECT_FLOAT_EQ(GridManager::GridToWorldPoint(3, 3).y, -1.65f);
  EXPECT_FLOAT_EQ(GridManager::GridToWorldPoint(1, 2).x, -0.55f);
  EXPECT_FLOAT_EQ(GridManager::GridToWorldPoint(1, 2).y, -0.55f);
  // Index 4 lies one past the board on purpose: the mapping is plain arithmetic with no clamping,
  // so 4 gives x = 2.75 and must still come back as 4.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      glm::vec2 p = GridManager::GridToWorldPoint(x, y);
      glm::vec2 back = GridManager::WorldToGridPoint(p.x, p.y);
      EXPECT_NEAR(back.x, x, 1e-5f);
      EXPECT_NEAR(back.y, y, 1e-5f);
    }
}

TEST_F(GridFixture, ThePlacingDrawPicksFourFromPointNineOn) {
  struct Case {
    float r;
    int value;
  } cases[] = {{0.9f, 4}, {0.89f, 2}, {0.0f, 2}, {0.99f, 4}};
  for (const Case& c : cases) {
    // Emptying the board for each case keeps cell (1, 2) free and makes the new tile the first and
    // only entry in the list.
    grid->Reset();
    grid->GenerateRandomTile(c.r, 1, 2);
    ASSERT_EQ(grid->tileObjects().size(), 1u);
    GameObject& t = *grid->tileObjects()[0];
    EXPECT_EQ(t.getComponent<Tile>()->value, c.value) << "r = " << c.r;
    EXPECT_EQ(t.name(), c.value == 4 ? "Tile4(Clone)" : "Tile2(Clone)") << "from template 1 or 0";
    EXPECT_EQ(at(1, 2), c.value);
  }
}

TEST_F(GridFixture, ThePlacingSearchWrapsFromTheLastCellToTheFirst) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (x || y) place(x, y, 2 << ((x + y) % 2));
  // The search starts on (3, 3), which is taken, and the only free cell is (0, 0), so it has to
  // wrap around. The draw of 0.0 makes the new tile a 2.
  grid->GenerateRandomTile(0.0f, 3, 3);
  EXPECT_EQ(at(0, 0), 2);
  EXPECT_EQ(grid->tileObjects().size(), 16u);
  // And on a full board it refuses, placing nothing.
  EXPECT_THROW(
      {
        try {
          grid->GenerateRandomTile(0.0f, 0, 0);
        } catch (const std::runtime_error& e) {
          // EXPECT_THROW checks only the type, so the message is compared here and the exception
          // is thrown on for the outer check.
          EXPECT_STREQ(e.what(), "Unable to create new tile - grid is already full");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(liveTiles(h), 16);
}

struct GridPlay : GridFixture {
  // A board with only the given tiles, waiting for input.
  void board(std::initializer_list<std::array<int, 3>> cells) {
    // Reset leaves the board in Loaded, where the next frame would add two random tiles. Forcing
    // WaitingForInput at the end skips that, so the next frame reads input on exactly these tiles.
    // Each entry is x, y, value.
    grid->Reset();
    for (auto& c : cells) place(c[0], c[1], c[2]);
    setState(State::WaitingForInput);
  }
  // Key::Count stands for no second key. The keys are not released afterwards, so they are still
  // held in the frames that follow.
  void press(Key a, Key b = Key::Count) {
    h.step(1.0f / 60.0f, [&](Input& in) {
      in.pressKey(a);
      if (b != Key::Count) in.pressKey(b);
    });
  }
};

TEST_F(GridPlay, OnlyTheFirstPressedButtonActsAndOnlyInTheFrameItWentDown) {
  // Column 2 tells the directions apart: Left takes the tile to column 0, Right would take it to
  // column 3.
  board({{{2, 1, 2}}});
  press(Key::Left, Key::Right);
  EXPECT_EQ(at(0, 1), 2) << "left wins over right";
  EXPECT_EQ(grid->state(), State::CheckingMatches);
  h.step();  // places a tile, clears the marks
  EXPECT_EQ(grid->state(), State::WaitingForInput);
  EXPECT_EQ(grid->tileObjects().size(), 2u);
  h.step();  // Left and Right are still held
  EXPECT_EQ(grid->state(), State::WaitingForInput);
  EXPECT_EQ(grid->tileObjects().size(), 2u);
}

TEST_F(GridPlay, AMoveThatChangesNothingPlacesNothing) {
  board({{{0, 0, 2}}, {{1, 0, 4}}});
  press(Key::Left);
  // Staying in WaitingForInput is what prevents a new tile, since the placing belongs to
  // CheckingMatches.
  EXPECT_EQ(grid->state(), State::WaitingForInput);
  h.step();
  EXPECT_EQ(grid->tileObjects().size(), 2u);
}

TEST_F(GridPlay, TheQuitButtonAsksTheEngineToQuit) {
  board({});
  press(Key::Q);
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST_F(GridPlay, ADiagonalSwipeMovesUpAndThenLeftInOneFrame) {
  board({{{3, 3, 2}}});
  h.swipe({700.0f, 600.0f}, {600.0f, 800.0f});  // dy +200, dx -100; both past 60
  EXPECT_EQ(at(0, 0), 2) << "up to row 0, then left to column 0";
  // Each direction writes its word over the one before, so LEFT shows that the left move ran after
  // the up move.
  EXPECT_EQ(info(), "LEFT");
  EXPECT_EQ(grid->state(), State::CheckingMatches);
}

TEST_F(GridPlay, ASwipeMustBeLongerThanTheThreshold) {
  board({{{3, 3, 2}}});
  // The comparison is strict: 60 is ignored and 61 counts. Touch y grows upward, so a positive
  // difference moves tiles toward row 0.
  h.swipe({700.0f, 600.0f}, {700.0f, 660.0f});  // exactly 60 up
  EXPECT_EQ(at(3, 3), 2);
  EXPECT_EQ(grid->state(), State::WaitingForInput);
  h.swipe({700.0f, 600.0f}, {700.0f, 661.0f});
  EXPECT_EQ(at(3, 0), 2);
  EXPECT_EQ(info(), "UP");
}

TEST_F(GridPlay, AFullBoardWithoutMovesEndsTheGameAndResetStartsAnew) {
  // The one free cell, (3, 3), has a 16 above it and an 8 to its left. Neither a 2 nor a 4 can
  // merge there, so the game ends whatever the draw gives.
  const int rows[4][4] = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 16}, {4, 2, 8, 0}};
  grid->Reset();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (rows[y][x]) place(x, y, rows[y][x]);
  // One frame in this state both fills the free cell and looks for remaining moves, so a single
  // step is enough to reach GameOver.
  setState(State::CheckingMatches);  // as after a move
  h.step();                          // the last cell is filled with a 2 or a 4; nothing matches it
  EXPECT_EQ(grid->state(), State::GameOver);
  GameObject* panel = grid->gameOverPanel.get();
  h.step();
  EXPECT_TRUE(panel->activeSelf());
  panel->setActive(false);
  h.step();
  EXPECT_TRUE(panel->activeSelf()) << "shown again every frame";
  // In play R would reset the board and the swipe would move tiles; here both must leave the state
  // alone.
  press(Key::R);
  h.swipe({700.0f, 600.0f}, {700.0f, 900.0f});
  EXPECT_EQ(grid->state(), State::GameOver) << "no input in game over";

  ASSERT_TRUE(h.click("TryAgainButton"));  // calls Reset
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(label("ScoreText"), "0");
  EXPECT_EQ(grid->points(), 0);
  EXPECT_EQ(grid->state(), State::Loaded);
  h.step();
  EXPECT_EQ(grid->tileObjects().size(), 2u);
  EXPECT_EQ(liveTiles(h), 2);
  EXPECT_EQ(grid->state(), State::WaitingForInput);
}

// The pointer runs before Update, so a click's Reset would otherwise be followed by the placing
// in the very same frame; the board stays empty until the next one.
TEST_F(GridPlay, AResetFromAButtonPlacesItsTwoTilesInTheNextFrame) {
  const std::pair<const char*, State> cases[] = {{"NewGameButton", State::WaitingForInput},
                                                 {"TryAgainButton", State::GameOver}};
  for (const auto& [button, before] : cases) {
    // Three tiles, so that neither the 0 after the click nor the 2 after the next frame can be
    // mistaken for leftovers.
    board({{{0, 0, 2}}, {{1, 0, 4}}, {{2, 3, 8}}});
    setState(before);
    h.step();  // a game over shows its panel, and with it the button
    ASSERT_TRUE(h.click(button)) << button;
    EXPECT_EQ(grid->tileObjects().size(), 0u) << button << ": nothing placed in the frame of the click";
    EXPECT_EQ(liveTiles(h), 0) << button;
    EXPECT_EQ(grid->state(), State::Loaded) << button;
    // The frame number proves that the two tiles come exactly one frame after the click.
    const long long clickFrame = h.engine().frame();
    h.step();
    EXPECT_EQ(h.engine().frame(), clickFrame + 1);
    EXPECT_EQ(grid->tileObjects().size(), 2u) << button << ": the next frame places two";
    EXPECT_EQ(liveTiles(h), 2) << button;
    EXPECT_EQ(grid->state(), State::WaitingForInput) << button;
  }
}

TEST_F(GridPlay, ResetWhileWaitingLeavesLoadedAndASwipeInThatFrameFindsAnEmptyBoard) {
  board({{{1, 1, 2}}, {{2, 1, 2}}});
  // The touch begins a frame early so that its release, 200 to the left, falls in the same frame
  // as R.
  h.step(1.0f / 60.0f, [](Input& in) { in.touchDown(1, {300.0f, 600.0f}); });
  h.step(1.0f / 60.0f, [](Input& in) {
    in.pressKey(Key::R);
    in.touchUp(1, {100.0f, 600.0f});
  });
  // Only a move that changes something leads to CheckingMatches. The swipe finds no tiles, so the
  // Loaded set by Reset stands and the next frame places two.
  EXPECT_EQ(grid->state(), State::Loaded);
  EXPECT_EQ(grid->tileObjects().size(), 0u);
  EXPECT_EQ(liveTiles(h), 0);
  EXPECT_EQ(info(), "LEFT") << "the word is written, the move finds nothing";
  h.step();
  EXPECT_EQ(grid->tileObjects().size(), 2u);
}

TEST_F(GridPlay, AfterAGameOverTheReusedTilesMergeAgain) {
  // Two merges leave marked tiles; the game ends with their marks set; Reset sends them back.
  board({{{0, 0, 2}}, {{1, 0, 2}}, {{0, 1, 2}}, {{1, 1, 2}}});
  // Calling the move directly runs no frame, so nothing clears the marks on the two new 4s before
  // Reset takes them back.
  ASSERT_TRUE(grid->MoveTilesLeft());
  grid->Reset();
  // The two 4s go back marked; placed again they must merge.
  place(0, 2, 4);
  place(1, 2, 4);
  ASSERT_TRUE(grid->MoveTilesLeft());
  EXPECT_EQ(at(0, 2), 8);
}

TEST_F(GridFixture, TheEntryAnimationGrowsFromAQuarterAndTheSwellStartsWhereTheTileIs) {
  GameObject& t = place(0, 0, 2);
  auto* anim = t.getComponent<TileAnimationHandler>();
  EXPECT_EQ(t.transform().localScale().x, 1.0f) << "a new tile waits for its first frame";
  h.step();
  // The scale moves toward its target by a fixed distance per frame. x and y change together, so
  // each gets that distance divided by the square root of 2, and z stays at 1.
  const float step = anim->scaleSpeed / 60.0f / std::sqrt(2.0f);  // along the diagonal of x and y
  EXPECT_NEAR(t.transform().localScale().x, 0.25f + step, 1e-4f);
  EXPECT_EQ(t.transform().localScale().z, 1.0f);
  // One second is long enough for the animation to finish. The exact comparison requires it to
  // land on 1 and not merely near it.
  h.advance(1.0f);
  EXPECT_EQ(t.transform().localScale(), glm::vec3(1.0f));

  anim->AnimateUpgrade();  // one step inside the call, then despawned half swollen
  const float swollen = t.transform().localScale().x;
  EXPECT_NEAR(swollen, 1.0f + step, 1e-4f);
  ObjectPool& pool = h.engine().service<ObjectPool>();
  pool.despawn(t);
  GameObject& again = pool.spawn(grid->tilePrefabs[0], glm::vec3(GridManager::GridToWorldPoint(1, 1), 0.0f));
  // The rest depends on the pool handing back the same object; with another one the leftover scale
  // would prove nothing.
  ASSERT_EQ(&again, &t);
  EXPECT_EQ(again.transform().localScale().x, swollen) << "the pool does not reset the scale";
  anim->AnimateUpgrade();  // runs its first step inside the call, from the swollen scale
  // This equals 1 + 2 * step. A swell that always began at 1 would give 1 + step again.
  EXPECT_NEAR(again.transform().localScale().x, swollen + step, 1e-4f);
  h.advance(1.0f);
  EXPECT_EQ(again.transform().localScale(), glm::vec3(1.0f));
  anim->AnimateEntry();
  EXPECT_NEAR(again.transform().localScale().x, 0.25f + step, 1e-4f) << "an entry always starts from a quarter";
}

TEST_F(GridFixture, LongPlayKeepsEveryTileOnItsOwnCell) {
  h.step();
  const Key keys[] = {Key::Left, Key::Up, Key::Right, Key::Down, Key::Up, Key::Left};
  // The loop ends at a game over because input no longer changes the board from there.
  for (int i = 0; i < 400 && grid->state() != State::GameOver; ++i) {
    // 7i and i are equal modulo 6, so adding i / 5 makes the index run from 0 to 4 and start over:
    // i = 5 gives 36 % 6 = 0. The presses repeat as Left, Up, Right, Down, Up.
    h.pressKey(keys[(i * 7 + i / 5) % 6]);
    Json dump = dumpGridBoards(h.engine());
    ASSERT_EQ(dump["stray"], 0) << "after key " << i;
    ASSERT_EQ(dump["tiles"], grid->tileObjects().size());
    ASSERT_EQ(liveTiles(h), static_cast<int>(grid->tileObjects().size()));
    std::set<int> seen;
    int sum = 0;
    for (auto& row : dump["cells"])
      for (auto& v : row) sum += v.get<int>();
    // The dumped cells and the listed tiles must add up to the same total, which catches a tile
    // that is listed but missing from the cells.
    int expected = 0;
    for (auto& ref : grid->tileObjects()) expected += ref->getComponent<Tile>()->value;
    ASSERT_EQ(sum, expected);
  }
  // Points come only from merges, so this makes sure the loop went through some and not just
  // slides.
  EXPECT_GT(grid->points(), 0);
}

}  // namespace
}  // namespace twofold::grid_test
