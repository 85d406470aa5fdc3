/*
 * Checks how the board's score table is loaded, updated and shared through the preference store.
 * Tests put values in the store, load the board scene over it, set a score through the test access
 * and end the game, then compare the table in memory with the stored keys Highscore0 to
 * Highscore10. Two tests open a second store on the same database file to play the part of another
 * running game, and let frames pass until the change is seen.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "board_fixture.h"
#include "platform/core/log.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/widgets.h"

namespace twofold {
namespace {

using namespace board_test;

// The values go in before the scene loads, because the board reads its table and skin name while
// loading. An empty skin name leaves that key unset. The caller must keep the returned object for
// as long as it uses the board.
std::unique_ptr<testing::Headless> boardWithStore(const std::map<std::string, int>& ints,
                                                  const std::string& skinName = "") {
  auto h = std::make_unique<testing::Headless>();
  for (auto& [k, v] : ints) h->prefs().setInt(k, v);
  if (!skinName.empty()) h->prefs().setString("CurrentSkinName", skinName);
  h->loadScene("Board", [](Engine& e) { buildBoardScene(e, {}); });
  return h;
}

TEST(MainScores, AFreshStoreGetsElevenZerosAndTheLabels) {
  auto h = boardWithStore({});
  for (int i = 0; i <= 10; ++i) {
    EXPECT_TRUE(h->prefs().hasKey("Highscore" + std::to_string(i)));
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(h->prefs().getInt("Highscore" + std::to_string(i), -1), 0);
  }
  EXPECT_EQ(text(*h, "SkinNameText"), "");
  EXPECT_EQ(text(*h, "ScoreText"), "0 Points");

  auto named = boardWithStore({{"Highscore1", 5}}, "Sandstone");
  EXPECT_EQ(text(*named, "SkinNameText"), "Sandstone");
}

// Highscore1 marks a table that has been set up. Without it the whole table is zeroed, so even the
// 900 in slot 0 is lost.
TEST(MainScores, AStoreWithoutHighscore1IsReset) {
  auto h = boardWithStore({{"Highscore0", 900}, {"Highscore5", 40}});
  EXPECT_EQ(h->prefs().getInt("Highscore0"), 0);
  EXPECT_EQ(h->prefs().getInt("Highscore5"), 0);
  EXPECT_EQ(mainOf(*h).highscores()[0], 0);
}

TEST(MainScores, FinishedGamesEnterTheTable) {
  struct Case {
    std::vector<int> stored;  // slots 0..9
    int finished;
    std::vector<int> expected;  // slots 0..10
  };
  // 350 goes in between 400 and 300, and 300 moves from slot 2 to slot 3. An equal score is kept
  // as well, so a second 400 gives two entries. With ten slots in use, a 7 pushes the final 1 into
  // slot 10.
  const Case cases[] = {
      {{500, 400, 300}, 350, {500, 400, 350, 300, 0, 0, 0, 0, 0, 0, 0}},
      {{500, 400, 300}, 400, {500, 400, 400, 300, 0, 0, 0, 0, 0, 0, 0}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 7, {10, 9, 8, 7, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    // Keeps the loaded table from being reset; the loop overwrites this 0 for a case that stores
    // slot 1 itself.
    std::map<std::string, int> store{{"Highscore1", 0}};
    for (size_t i = 0; i < c.stored.size(); ++i) store["Highscore" + std::to_string(i)] = c.stored[i];
    auto h = boardWithStore(store);
    Main& m = mainOf(*h);
    MainTestAccess::score(m) = c.finished;
    m.GameOverProcess();
    for (int i = 0; i <= 10; ++i) {
      EXPECT_EQ(m.highscores()[i], c.expected[i]) << "slot " << i << " after " << c.finished;
      EXPECT_EQ(h->prefs().getInt("Highscore" + std::to_string(i)), c.expected[i]);
    }
  }
}

// Both endings of one continued game stay in the table: 180 goes in above 120 and does not replace
// it.
TEST(MainScores, AContinuedGameEntersTheTableAgain) {
  auto h = boardWithStore({});
  Main& m = mainOf(*h);
  MainTestAccess::score(m) = 120;
  m.GameOverProcess();
  m.GameOverReturn();
  MainTestAccess::score(m) = 180;
  m.GameOverProcess();
  EXPECT_EQ(h->prefs().getInt("Highscore0"), 180);
  EXPECT_EQ(h->prefs().getInt("Highscore1"), 120);
  m.SaveScore();
  EXPECT_EQ(h->prefs().getInt("CurrentScore"), 180);
}

// Another game on the same data folder ends while this one plays: its score is not dropped by
// this game's game over, and this game's table takes it in as soon as it is stored.
TEST(MainScores, AnotherGamesScoresAreKeptAndShown) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("twofold-scores-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    // The inner scope destroys the game and the second store before the file is opened again, so
    // the last checks read what reached the disk and not what either object remembered.
    testing::Headless::Options o;
    o.dataDir = dir;
    testing::Headless h(o);
    h.loadScene("Board", [](Engine& e) { buildBoardScene(e, {}); });
    h.step();
    Main& m = mainOf(h);

    Log log;
    log.setEcho(false);
    PrefStore other(log);
    other.open(dir / "prefs.sqlite");
    other.share("Highscore");
    other.update([](PrefStore& p) {
      p.setInt("Highscore0", 700);
      p.setInt("Highscore1", 600);
    });
    // The running game can see the two scores only once they are in the file.
    other.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the store looks for others' writes now and then
    h.step();
    h.step();
    EXPECT_EQ(m.highscores()[0], 700) << "the table shown follows the stored one";

    // 650 belongs between the other game's 700 and 600. A game over that worked from this game's
    // old table of zeros would have put it in slot 0 and lost both.
    MainTestAccess::score(m) = 650;
    m.GameOverProcess();
    h.step();
    EXPECT_EQ(m.highscores()[0], 700);
    EXPECT_EQ(m.highscores()[1], 650);
    EXPECT_EQ(m.highscores()[2], 600);
  }
  Log log;
  log.setEcho(false);
  PrefStore again(log);
  again.open(dir / "prefs.sqlite");
  EXPECT_EQ(again.getInt("Highscore0"), 700);
  EXPECT_EQ(again.getInt("Highscore1"), 650);
  EXPECT_EQ(again.getInt("Highscore2"), 600);
  again.close();
  fs::remove_all(dir);
}

// The best-scores list on the menu follows the stored table while it is on screen.
TEST(MainScores, TheMenuListFollowsScoresAnotherGameStores) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("twofold-menu-scores-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    testing::Headless::Options o;
    o.dataDir = dir;
    o.withGameScenes = true;
    testing::Headless h(o);
    ASSERT_TRUE(h.loadScene("Menu"));
    h.step();
    ASSERT_TRUE(h.click("HighscoresBtn"));
    h.step();
    // The pointer is kept over the later frames, so the list has to change this line in place.
    Text* first = h.world().find("HighscoreLine1")->getComponent<Text>();
    EXPECT_EQ(first->text, "1. 0 Points");

    Log log;
    log.setEcho(false);
    PrefStore other(log);
    other.open(dir / "prefs.sqlite");
    other.setInt("Highscore0", 4321);
    other.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    h.step();
    h.step();
    EXPECT_EQ(first->text, "1. 4321 Points");
  }
  fs::remove_all(dir);
}

TEST(MainScores, PrintListDescribesTheLowerLeftCorner) {
  auto h = boardWithStore({});
  Main& m = mainOf(*h);
  setBoard(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {8, 0, 0, 0}});
  std::string list = m.printList();
  // The search starts at size - 2 to step over a closing newline, so it finds the start of the
  // last line. The first 41 characters there are the entry for the lower left cell, whose 8 was
  // given in the last row.
  EXPECT_EQ(list.substr(list.rfind('\n', list.size() - 2) + 1, 41), "(-1.5, 0.0, -1.5), 8>(-1.5, 0.0, -1.5) | ");
}

}  // namespace
}  // namespace twofold
