/*
 * Follows a sound whose file has not arrived yet from resource lookup to playback. Resources turns
 * a name listed in Arriving.txt into a clip marked as arriving, and AudioQueue decides at each
 * take() whether a pushed command is handed out, held back or dropped. The fixture builds a fresh
 * folder for each test and lets the test put the missing file in place midway. The last test runs
 * the same wait through a whole headless engine and looks at how soon it wants its next frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using Kind = AudioQueue::Command::Kind;

// A resource folder whose sounds are named in Arriving.txt but not there yet, as in the browser
// before its sound package is in.
class ArrivingSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_ / "Sounds");
    std::ofstream(root_ / "Arriving.txt") << "Sounds/music.ogg\nSounds/click.ogg\n";
    std::ofstream(root_ / "Sounds" / "here.ogg") << "OggS";
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(root_); }
  void arrive(const char* name) { std::ofstream(root_ / "Sounds" / name) << "OggS"; }
  AudioQueue::Command play(const AudioClipRef& clip, bool loop, unsigned long long source) {
    return {Kind::Play, clip, 1.0f, loop, source};
  }

  // The process id keeps test processes running at the same time out of each other's folder. log_
  // and this path must stay declared before res_, which is built from both, because members are
  // initialised in declaration order.
  fs::path root_ = fs::temp_directory_path() / ("twofold_arriving_" + std::to_string(getpid()));
  Log log_;
  Resources res_{log_, root_};
  AudioQueue queue_;
};

TEST_F(ArrivingSounds, ASoundOnItsWayIsAClipWithoutAWarningAndAMissingOneStillWarns) {
  AudioClipRef music = res_.loadClip("Sounds/music");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->arriving);
  EXPECT_EQ(fs::path(music->path), root_ / "Sounds" / "music.ogg");
  AudioClipRef here = res_.loadClip("Sounds/here");
  ASSERT_TRUE(here);
  EXPECT_FALSE(here->arriving);
  EXPECT_EQ(log_.warnings(), 0);

  EXPECT_FALSE(res_.loadClip("Sounds/gone"));
  EXPECT_FALSE(res_.loadClip("../Sounds/music"));
  // One warning for a name neither on disk nor listed, one for a path that climbs out of the root
  // although its tail matches a listed name.
  EXPECT_EQ(log_.warnings(), 2);
}

TEST_F(ArrivingSounds, ALoopWaitsForItsFileAndStartsOnceItIsInWhileAnEarlyClickIsDropped) {
  AudioClipRef music = res_.loadClip("Sounds/music");
  AudioClipRef click = res_.loadClip("Sounds/click");
  AudioClipRef here = res_.loadClip("Sounds/here");
  queue_.push(play(music, true, 1));
  queue_.push(play(click, false, 2));
  queue_.push(play(here, false, 3));
  std::vector<AudioQueue::Command> now = queue_.take();
  // The loop is held back, while the click is gone for good: it does not come out below even after
  // its file is in.
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].clip, here);
  EXPECT_TRUE(queue_.take().empty()) << "still on its way";

  arrive("music.ogg");
  arrive("click.ogg");
  now = queue_.take();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].clip, music);
  EXPECT_TRUE(now[0].loop);
  EXPECT_TRUE(queue_.take().empty()) << "started once, not again every frame";
  queue_.push(play(click, false, 2));
  EXPECT_EQ(queue_.take().size(), 1u) << "a click once its file is in";
}

TEST_F(ArrivingSounds, ALoopStoppedBeforeItsFileCameNeverStarts) {
  AudioClipRef music = res_.loadClip("Sounds/music");
  queue_.push(play(music, true, 7));
  EXPECT_TRUE(queue_.take().empty());
  // Source 7 matches the waiting loop. The stop is itself handed out and also ends the wait.
  queue_.push({Kind::Stop, music, 1.0f, true, 7});
  std::vector<AudioQueue::Command> now = queue_.take();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].kind, Kind::Stop);
  arrive("music.ogg");
  EXPECT_TRUE(queue_.take().empty());
}

// A window loop sleeps while nothing changes; a loop waiting for its file must still be looked
// at again, or it would start only at the next touch.
TEST_F(ArrivingSounds, TheEngineWantsAFrameSoonWhileAMusicWaitsAndNotOnceItPlays) {
  testing::Headless h;
  // The root has to be switched before the scene is built, because the builder loads its clip from
  // there.
  h.engine().resources().setRoot(root_);
  h.loadScene("Menu", [](Engine& e) {
    auto& music = e.world().createObject("Music").addComponent<AudioSource>();
    music.clip = e.resources().loadClip("Sounds/music");
    music.loop = true;
    music.playOnAwake = true;
  });
  h.step();
  AudioQueue& queue = h.engine().audio();
  EXPECT_TRUE(queue.take().empty());
  EXPECT_LE(h.engine().secondsUntilDue(), 0.25);

  arrive("music.ogg");
  EXPECT_EQ(queue.take().size(), 1u);
  EXPECT_GT(h.engine().secondsUntilDue(), 0.25);
  EXPECT_EQ(h.log().warnings(), 0);
}

}  // namespace
}  // namespace twofold
