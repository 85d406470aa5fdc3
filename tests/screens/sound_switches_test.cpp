// The sound and music switches: stored, applied at once, and the same after a relaunch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/main.h"
#include "platform/audio/audio.h"
#include "platform/ui/widgets.h"
#include "screens/dont_destroy.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;

// The tests of this fixture relaunch the game on one data folder, so what a switch stored is still
// there for the next launch in the same test, while another test starts from an empty folder.
class SoundSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps tests of one process apart, and the process id keeps apart processes
    // that run at the same time.
    dir_ = fs::temp_directory_path() /
           ("twofold-sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Calling this again once the earlier game is destroyed counts as a relaunch, because both use
  // dir_. One frame is run before the game is handed over, so the scene has been through a step
  // when the test first looks at it.
  std::unique_ptr<Headless> launch(const std::string& scene) {
    auto h = std::make_unique<Headless>(Headless::Options{.dataDir = dir_, .seed = 4, .withGameScenes = true});
    EXPECT_TRUE(h->loadScene(scene));
    h->step();
    return h;
  }
  // A missing object reads "(none)", which fails the comparison with a readable message. An object
  // that is found must carry a Text.
  static std::string label(Headless& h, const std::string& name) {
    GameObject* go = h.world().find(name);
    return go ? go->getComponent<Text>()->text : "(none)";
  }
  static AudioSource* music(Headless& h) {
    GameObject* go = h.world().find("MainMusicDontDestroy");
    return go ? go->getComponent<AudioSource>() : nullptr;
  }
  // Clicks that reached the speakers while `act` ran.
  static long long playsDuring(Headless& h, const std::function<void()>& act) {
    // The counter is a running total, so only the difference belongs to the action.
    long long before = h.engine().audio().plays();
    act();
    return h.engine().audio().plays() - before;
  }

  fs::path dir_;
};

TEST_F(SoundSwitchesTest, TheOptionsSwitchesSilenceTheClicksAndStopTheMusicAtOnce) {
  auto h = launch("Menu");
  ASSERT_TRUE(music(*h) && music(*h)->isPlaying());
  ASSERT_TRUE(h->click("OptionsBtn"));
  h->step();
  ASSERT_EQ(h->engine().activeScene(), "OptionsScene");
  EXPECT_EQ(label(*h, "SoundSwitchLabel"), "Sound: on");
  EXPECT_EQ(label(*h, "MusicSwitchLabel"), "Music: on");

  ASSERT_TRUE(h->click("SoundSwitch"));
  EXPECT_EQ(label(*h, "SoundSwitchLabel"), "Sound: off");
  // The default given here is 1, so a switch that stored nothing would fail the check.
  EXPECT_EQ(h->prefs().getInt("SoundOn", 1), 0);
  EXPECT_EQ(playsDuring(*h, [&] { h->click("OptionsHowToBtn"); }), 0) << "a button click is silent";
  h->click("BackToOptionsBtn");
  h->advance(1.0f);

  ASSERT_TRUE(h->click("MusicSwitch"));
  EXPECT_EQ(label(*h, "MusicSwitchLabel"), "Music: off");
  EXPECT_FALSE(music(*h)->isPlaying()) << "the music stops at the click";
  ASSERT_TRUE(h->click("MusicSwitch"));
  EXPECT_TRUE(music(*h)->isPlaying()) << "and starts again at the next";

  ASSERT_TRUE(h->click("SoundSwitch"));
  EXPECT_EQ(label(*h, "SoundSwitchLabel"), "Sound: on");
  EXPECT_GT(playsDuring(*h, [&] { h->click("OptionsHowToBtn"); }), 0) << "clicks are heard again";
}

TEST_F(SoundSwitchesTest, TheInGameSwitchesSurviveARelaunch) {
  {
    // The block destroys this game before the next launch opens the same folder.
    auto h = launch("Game");
    ASSERT_TRUE(h->click("MenuButton"));
    ASSERT_TRUE(h->click("SoundSwitch"));
    ASSERT_TRUE(h->click("MusicSwitch"));
    ASSERT_TRUE(h->click("MenuBackButton"));
    // One direction alone may leave the tiles where they are, so three are pressed in turn.
    EXPECT_EQ(playsDuring(*h, [&] { h->pressKey(Key::Left), h->pressKey(Key::Up), h->pressKey(Key::Right); }), 0)
        << "the board's moves click no more";
  }
  auto h = launch("Menu");
  EXPECT_FALSE(music(*h)->isPlaying()) << "the music stays off from the first frame";
  EXPECT_EQ(playsDuring(*h, [&] { h->click("HowToBtn"); }), 0);
  // The scene changes inside the running engine, without a relaunch, so the music object made in
  // the Menu is the one found in the game below.
  h->engine().loadScene("Game");
  h->step();
  ASSERT_TRUE(h->click("MenuButton"));
  EXPECT_EQ(label(*h, "SoundSwitchLabel"), "Sound: off");
  EXPECT_EQ(label(*h, "MusicSwitchLabel"), "Music: off");
  ASSERT_TRUE(h->click("MusicSwitch"));
  EXPECT_TRUE(music(*h)->isPlaying()) << "the music carried over from the Menu starts in the game";
}

}  // namespace
}  // namespace twofold
