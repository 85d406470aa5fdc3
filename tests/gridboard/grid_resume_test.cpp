// The grid board's game kept across a relaunch.
#include "gridboard/grid_resume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gridboard/grid_dump.h"
#include "gridboard/grid_manager.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;

TEST(SavedGrid, ReadsItsOwnRecordsAndRefusesWhatTheBoardCannotShow) {
  SavedGrid g;
  g.points = 36;
  // Filling the first and the last cell shows that the order and the full length survive the round
  // trip.
  g.cells[0] = 2;
  g.cells[15] = 2048;
  std::string why;
  auto back = SavedGrid::fromText(g.toText(), 2048, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->points, 36);
  EXPECT_EQ(back->cells, g.cells);
  // A record is a layout number, the points and sixteen cells. These zeros complete a record that
  // gives only its first cell.
  const std::string zeros15 = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  for (const char* bad : {"", "2 0 2" /* layout */, "1 -5 2", "1 4 2 0 0", "1 4 3" /* not a power */,
                          "1 4 4096" /* beyond the board */, "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" /* no tile */}) {
    std::string text = bad;
    // Without the padding these two would be refused for being too short, and the check of the
    // value itself would not be reached.
    if (text == "1 4 3" || text == "1 4 4096") text += zeros15;
    EXPECT_FALSE(SavedGrid::fromText(text, 2048, why)) << "'" << text << "'";
  }
  EXPECT_FALSE(SavedGrid::fromText(g.toText() + " 2", 2048, why)) << "a seventeenth cell";
}

class GridResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directory. It
    // is emptied first in case an earlier process had the same id.
    dir_ = fs::temp_directory_path() / ("twofold-grid-resume-" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Each launch uses the same data directory, so it finds what the previous one stored. Two frames
  // bring the board to the point where it waits for input.
  std::unique_ptr<Headless> launch(uint32_t seed) {
    auto h = std::make_unique<Headless>(Headless::Options{.dataDir = dir_, .seed = seed, .withGameScenes = true});
    EXPECT_TRUE(h->loadScene("MainScene"));
    h->steps(2);
    return h;
  }
  fs::path dir_;
};

TEST_F(GridResumeTest, ARelaunchShowsTheBoardAndPointsAsTheyWereLeft) {
  Json cells;
  int points = 0;
  {
    // The block destroys the first instance before the second one opens the same directory.
    auto h = launch(4);
    GridManager* grid = h->world().findObjectOfType<GridManager>();
    const Key keys[] = {Key::Left, Key::Down, Key::Right, Key::Up};
    for (int i = 0; i < 10; ++i) h->pressKey(keys[i % 4]);
    // Lets the last move's new tile be placed before the board is noted down.
    h->steps(3);
    points = grid->points();
    cells = dumpGridBoards(h->engine())["cells"];
    // With 0 points the comparison after the relaunch could not tell a restored score from a new
    // game.
    ASSERT_GT(points, 0);
  }
  auto h = launch(99);  // another seed: nothing may come from chance
  GridManager* grid = h->world().findObjectOfType<GridManager>();
  EXPECT_EQ(dumpGridBoards(h->engine())["cells"], cells);
  EXPECT_EQ(grid->points(), points);
  EXPECT_EQ(grid->state(), GridManager::State::WaitingForInput);
  // It plays on from there, and a new game replaces the kept one.
  h->pressKey(Key::R);
  h->steps(3);
  EXPECT_EQ(grid->points(), 0);
  EXPECT_EQ(grid->tileObjects().size(), 2u);
  const Json fresh = dumpGridBoards(h->engine())["cells"];
  // Ends this run before the next launch reads the directory; assigning later would let both
  // overlap.
  h.reset();
  EXPECT_EQ(dumpGridBoards(launch(5)->engine())["cells"], fresh);
}

TEST_F(GridResumeTest, AnUnusableRecordStartsAFreshGameAndSaysWhy) {
  {
    // No game scene is loaded here, so no board replaces the record before it is flushed. Its 7 is
    // not a power of two, and it has too few cells.
    Headless h(Headless::Options{.dataDir = dir_});
    h.prefs().setString("GridBoardGame", "1 12 7 0 0");
    h.prefs().flush();
  }
  auto h = launch(4);
  EXPECT_EQ(h->world().findObjectOfType<GridManager>()->tileObjects().size(), 2u);
  bool told = false;
  // The message may be on any line, so the result is gathered over the whole log.
  for (auto& line : h->log().lines()) told |= line.text.find("GridBoardGame is not usable") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace twofold
