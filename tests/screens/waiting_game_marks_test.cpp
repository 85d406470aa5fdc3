// The Menu's marks on the board sizes that hold a game in progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/main.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;

// Each size's mark as the player reads it: its text, or "-" when it is not shown.
std::string marks(Headless& h) {
  std::string out;
  for (int side : {4, 6, 8}) {
    GameObject* text = h.world().find("WaitingGame" + std::to_string(side) + "Text");
    out += (out.empty() ? "" : " | ") + (text ? text->getComponent<Text>()->text : std::string("-"));
  }
  return out;
}

TEST(WaitingGameMarks, EachSizeWithAUsableRecordShowsItsScore) {
  Headless h(Headless::Options{.withGameScenes = true});
  h.prefs().setString("ResumeBoard_4", "1 4 296 2 0 0 0 0 4 0 0 0 0 0 0 0 0 0 2");
  h.prefs().setString("ResumeBoard_6", "1 6 50 2 4");  // a count that does not fit the board
  std::string big = "1 8 14050";
  for (int i = 0; i < 64; ++i) big += i == 9 ? " 1024" : " 0";
  h.prefs().setString("ResumeBoard_8", big);
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  EXPECT_EQ(marks(h), "Saved: 296 | - | Saved: 14050");
}

TEST(WaitingGameMarks, AGameLeftOnOneSizeIsMarkedAfterARelaunchAndGoneOnceItEnds) {
  const fs::path dir = fs::temp_directory_path() / ("twofold-marks-" + std::to_string(getpid()));
  fs::remove_all(dir);
  int score = 0;
  {
    Headless h(Headless::Options{.dataDir = dir, .seed = 3, .withGameScenes = true});
    h.prefs().setInt("GameSize", 1);
    ASSERT_TRUE(h.loadScene("Game"));
    h.step();
    const Key keys[] = {Key::Left, Key::Down, Key::Right, Key::Up};
    for (int i = 0; i < 12; ++i) h.pressKey(keys[i % 4]);
    h.steps(30);
    score = Main::instance(h.engine())->getScore();
    ASSERT_GT(score, 0);
  }
  {
    Headless h(Headless::Options{.dataDir = dir, .withGameScenes = true});
    ASSERT_TRUE(h.loadScene("Menu"));
    h.step();
    EXPECT_EQ(marks(h), "- | Saved: " + std::to_string(score) + " | -");
    h.prefs().deleteKey("ResumeBoard_6");  // what the end of that game does
    ASSERT_TRUE(h.loadScene("Menu"));
    h.step();
    EXPECT_EQ(marks(h), "- | - | -");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace twofold
