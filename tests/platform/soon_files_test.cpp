#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/storage/resources.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// The browser's first data holds what the Menu shows; a game's pieces come right after the first
// frame, named in Soon.txt. A scene change asked for before they are in waits for them.
class SoonFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_ / "Skin_0");
    std::ofstream(root_ / "Soon.txt") << "Skin_0/image_1.webp\nSkin_0/image_2.webp\n";
    h_.engine().resources().setRoot(root_);
    h_.engine().scenes().add("First", [](Engine& e) { e.world().createObject("Menu"); });
    h_.engine().scenes().add("Next", [](Engine& e) { e.world().createObject("Board"); });
  }
  void TearDown() override { fs::remove_all(root_); }
  void arrive(const char* name) { std::ofstream(root_ / "Skin_0" / name) << "RIFF"; }

  fs::path root_ = fs::temp_directory_path() / ("twofold_soon_" + std::to_string(getpid()));
  testing::Headless h_;
};

TEST_F(SoonFiles, ASceneChangeWaitsUntilEveryListedFileIsInAndTheLoopLooksAgainSoon) {
  ASSERT_TRUE(h_.engine().loadStartScene("First", true));
  EXPECT_EQ(h_.engine().activeScene(), "First");
  h_.engine().loadScene("Next");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "First");
  EXPECT_TRUE(h_.engine().sceneLoadPending());
  // Waiting costs a look every few frames, not every display frame, and not never.
  EXPECT_GT(h_.engine().secondsUntilDue(), 0.0);
  EXPECT_LE(h_.engine().secondsUntilDue(), 0.1);

  arrive("image_1.webp");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "First") << "one of two files is not enough";
  arrive("image_2.webp");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "Next");
  EXPECT_FALSE(h_.engine().sceneLoadPending());
}

TEST_F(SoonFiles, FilesThatNeverComeHoldTheSceneChangeTwentySecondsAndNoSceneAfterIt) {
  ASSERT_TRUE(h_.engine().loadStartScene("First", true));
  h_.engine().loadScene("Next");
  h_.advance(19.5f);
  EXPECT_EQ(h_.engine().activeScene(), "First");
  EXPECT_EQ(h_.log().warnings(), 0);
  h_.advance(1.0f);
  EXPECT_EQ(h_.engine().activeScene(), "Next");
  EXPECT_EQ(h_.log().warnings(), 1);
  h_.engine().loadScene("First");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "First") << "given up once, no scene waits again";
}

TEST_F(SoonFiles, AStartInAnotherSceneComesUpOnceTheFilesAreInAndWithoutThemAtOnce) {
  ASSERT_TRUE(h_.engine().loadStartScene("Next", false));
  EXPECT_EQ(h_.engine().activeScene(), "");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "");
  arrive("image_1.webp");
  arrive("image_2.webp");
  h_.step();
  EXPECT_EQ(h_.engine().activeScene(), "Next");

  // A folder with no list (the desktop's) never waits.
  fs::remove(root_ / "Soon.txt");
  fs::remove(root_ / "Skin_0" / "image_2.webp");
  h_.engine().resources().setRoot(root_);
  ASSERT_TRUE(h_.engine().loadStartScene("First", false));
  EXPECT_EQ(h_.engine().activeScene(), "First");
}

}  // namespace
}  // namespace twofold
