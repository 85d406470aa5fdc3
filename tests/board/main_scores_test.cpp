#include <gtest/gtest.h>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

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
    EXPECT_EQ(h->prefs().getInt("Highscore" + std::to_string(i), -1), 0);
  }
  EXPECT_EQ(text(*h, "Skin"), "");
  EXPECT_EQ(text(*h, "Score"), "0 Points");

  auto named = boardWithStore({{"Highscore1", 5}}, "Sandstone");
  EXPECT_EQ(text(*named, "Skin"), "Sandstone");
}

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
  const Case cases[] = {
      {{500, 400, 300}, 350, {500, 400, 350, 300, 0, 0, 0, 0, 0, 0, 0}},
      {{500, 400, 300}, 400, {500, 400, 400, 300, 0, 0, 0, 0, 0, 0, 0}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 7, {10, 9, 8, 7, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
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

TEST(MainScores, PrintListDescribesTheLowerLeftCorner) {
  auto h = boardWithStore({});
  Main& m = mainOf(*h);
  setBoard(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {8, 0, 0, 0}});
  std::string list = m.printList();
  EXPECT_EQ(list.substr(list.rfind('\n', list.size() - 2) + 1, 41), "(-1.5, 0.0, -1.5), 8>(-1.5, 0.0, -1.5) | ");
}

}  // namespace
}  // namespace twofold
