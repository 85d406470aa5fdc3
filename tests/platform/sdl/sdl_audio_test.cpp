// The sound device end to end, on SDL's disk driver (which writes the mixed output to a file):
// what the game played before the device opened is heard, a missing file is told of once and plays
// nothing, a paused device is silent, with nothing to play the device sleeps and wakes for the next
// click at once (also while the music plays on its own device), where the music cannot have a
// device of its own it shares the clicks', and with no device at all the game goes on silently.
// The disk driver takes a device's name as the file it writes, so each device is heard apart.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sound_stream.h"
#include "support/disk_audio.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = fs::temp_directory_path() / ("twofold-sdl-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    musicOut = fs::temp_directory_path() / ("twofold-sdl-music-" + std::to_string(getpid()) + ".raw");
    // A device opened without a name writes here: the tests name theirs, so nothing should.
    stray = fs::temp_directory_path() / ("twofold-sdl-stray-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", stray.c_str(), 1);
    ASSERT_EQ(SDL_Init(0), 0);
  }
  void TearDown() override {
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_FALSE(fs::exists(stray)) << "a device was opened with no name";
    fs::remove(out);
    fs::remove(musicOut);
    fs::remove(stray);
  }

  SdlAudio::Outputs outputs() const { return {out.string(), musicOut.string(), {}}; }

  void push(AudioQueue& queue, const std::string& file, unsigned long long source, bool loop = false) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = file;
    clip->path = std::string(TWOFOLD_RESOURCES) + "/Sounds/" + file;
    queue.push({AudioQueue::Command::Kind::Play, clip, 1.0f, loop, source});
  }

  // The loudest sample the device was given (the disk driver writes it every buffer's length).
  float loudest(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 4096u) << "the device wrote next to nothing";
    return testing::loudestSample(bytes);
  }

  static void hear() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

  // Polls until the device sleeps, for at most two seconds.
  static bool fallsAsleep(const SdlAudio& audio) {
    for (int i = 0; i < 200 && !audio.asleep(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return audio.asleep();
  }

  // How often SDL's audio thread has been switched out so far (each sleep and wake counts).
  static long long audioThreadSwitches() {
    long long total = -1;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("SDLAudio", 0) != 0) continue;
      std::ifstream status(task.path() / "status");
      for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
          total = std::max(total, 0LL) + std::stoll(line.substr(line.find(':') + 1));
    }
    return total;
  }

  static std::vector<float> samples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
  }

  // The click's first sample is in the first buffer after the wake (before it only the few
  // buffers of silence given before the sleep), and it is heard whole on both channels.
  void expectClickWholeAtOnce() {
    std::string why;
    auto click = SoundStream::decodeWhole(
        SoundStream::readFile(std::string(TWOFOLD_RESOURCES) + "/Sounds/click_1.ogg", why), SoundMixer::kRate, why);
    ASSERT_NE(click, nullptr) << why;
    ASSERT_EQ(click->channels, 1);
    size_t clickLead = 0;
    while (clickLead < click->samples.size() && click->samples[clickLead] == 0.0f) ++clickLead;
    std::vector<float> written = samples(out);
    size_t lead = 0;
    while (lead < written.size() && written[lead] == 0.0f) ++lead;
    ASSERT_LT(lead, written.size()) << "the click was not heard";
    size_t leadFrames = lead / 2 - clickLead;
    EXPECT_LE(leadFrames, 4u * SdlAudio::kClickFrames);
    size_t from = leadFrames * 2;
    ASSERT_GE(written.size(), from + 2 * click->samples.size()) << "the click was cut short";
    for (size_t i = 0; i < click->samples.size(); ++i) {
      float want = std::clamp(click->samples[i], -1.0f, 1.0f);
      ASSERT_EQ(written[from + 2 * i], want) << "frame " << i;
      ASSERT_EQ(written[from + 2 * i + 1], want) << "frame " << i;
    }
  }

  fs::path out, musicOut, stray;
};

TEST_F(SdlAudioTest, WhatWasPlayedBeforeTheDeviceOpenedIsHeard) {
  SdlAudio audio;
  AudioQueue queue;
  push(queue, "click_1.ogg", 1);
  push(queue, "music.ogg", 2, true);
  audio.play(queue);
  EXPECT_TRUE(queue.pending().empty());
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  hear();
  EXPECT_TRUE(audio.musicApart());
  audio.close();
  EXPECT_GT(loudest(out), 0.05f) << "the click";
  EXPECT_GT(loudest(musicOut), 0.05f) << "the music";
}

TEST_F(SdlAudioTest, AMissingSoundIsToldOfOnceAndPlaysNothing) {
  SdlAudio audio;
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  ::testing::internal::CaptureStderr();
  for (unsigned long long source = 1; source <= 3; ++source) {
    AudioQueue queue;
    push(queue, "no_such_sound.ogg", source, source == 3);
    audio.play(queue);
  }
  std::string log = ::testing::internal::GetCapturedStderr();
  hear();
  audio.close();
  EXPECT_EQ(loudest(out), 0.0f);
  const std::string line = "twofold: cannot load sound '";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
}

TEST_F(SdlAudioTest, PausedBeforeItOpensTheDeviceStaysSilent) {
  SdlAudio audio;
  audio.setPaused(true);
  AudioQueue queue;
  push(queue, "music.ogg", 1, true);
  audio.play(queue);
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  hear();
  audio.close();
  EXPECT_EQ(loudest(musicOut), 0.0f);
}

TEST_F(SdlAudioTest, WithNothingToPlayTheDeviceSleepsAndTheNextClickIsHeardWholeAtOnce) {
  SdlAudio audio;
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  ASSERT_TRUE(fallsAsleep(audio));
  // A long still stretch: the device's thread is not woken at all (awake, the disk driver would
  // switch it out about 43 times a second).
  long long before = audioThreadSwitches();
  ASSERT_GE(before, 0) << "no SDL audio thread found";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_LE(audioThreadSwitches() - before, 2);
  EXPECT_TRUE(audio.asleep());

  AudioQueue queue;
  push(queue, "click_1.ogg", 1);
  audio.play(queue);
  EXPECT_FALSE(audio.asleep());
  hear();
  EXPECT_TRUE(fallsAsleep(audio)) << "the device did not sleep again after the click";
  audio.close();
  EXPECT_FALSE(fs::exists(musicOut)) << "no music played, yet its device opened";
  expectClickWholeAtOnce();
}

TEST_F(SdlAudioTest, WhileTheMusicPlaysOnItsOwnDeviceTheClicksSleepAndTheNextIsHeardWholeAtOnce) {
  SdlAudio audio;
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  AudioQueue music;
  push(music, "music.ogg", 1, true);
  audio.play(music);
  ASSERT_TRUE(audio.musicApart());
  // The clicks' device has nothing to play and stops writing; the music's goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  size_t clicksBefore = samples(out).size(), musicBefore = samples(musicOut).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(samples(out).size(), clicksBefore) << "the clicks' device kept running under the music";
  EXPECT_GT(samples(musicOut).size(), musicBefore) << "the music stopped";
  EXPECT_FALSE(audio.asleep());

  AudioQueue click;
  push(click, "click_1.ogg", 2);
  audio.play(click);
  hear();
  audio.close();
  EXPECT_GT(loudest(musicOut), 0.05f);
  expectClickWholeAtOnce();
}

TEST_F(SdlAudioTest, WhereTheMusicCannotHaveADeviceOfItsOwnItSharesTheClicksOne) {
  SdlAudio audio;
  std::string error;
  SdlAudio::Outputs o = outputs();
  o.music = (fs::temp_directory_path() / "twofold-no-such-folder" / "music.raw").string();
  ASSERT_TRUE(audio.open(error, o)) << error;
  ::testing::internal::CaptureStderr();
  for (unsigned long long source = 1; source <= 2; ++source) {
    AudioQueue queue;
    push(queue, "music.ogg", source, true);  // the second takes the music over
    audio.play(queue);
  }
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(audio.musicApart());
  hear();
  audio.close();
  EXPECT_GT(loudest(out), 0.05f) << "the music, on the clicks' device";
  const std::string line = "twofold: the music shares the sounds' device: ";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "told of once: " << log;
}

TEST_F(SdlAudioTest, TheMusicKeepsTheDeviceAwakeUntilTheAppIsHidden) {
  SdlAudio audio;
  std::string error;
  ASSERT_TRUE(audio.open(error, outputs())) << error;
  AudioQueue queue;
  push(queue, "music.ogg", 1, true);
  audio.play(queue);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(audio.asleep());
  audio.setPaused(true);
  EXPECT_TRUE(fallsAsleep(audio));
  size_t hiddenAt = samples(musicOut).size();
  audio.setPaused(false);
  EXPECT_FALSE(audio.asleep());
  hear();
  audio.close();
  std::vector<float> written = samples(musicOut);
  // The file is flushed as SDL writes it; what came after the show is the music again.
  ASSERT_GT(written.size(), hiddenAt + 4096);
  float after = 0;
  for (size_t i = hiddenAt; i < written.size(); ++i) after = std::max(after, std::abs(written[i]));
  EXPECT_GT(after, 0.05f);
}

TEST_F(SdlAudioTest, WithNoDeviceTheGamePlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio;
  std::string error;
  EXPECT_FALSE(audio.open(error, outputs()));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(audio.isOpen());
  AudioQueue queue;
  push(queue, "click_1.ogg", 1);
  audio.play(queue);
  EXPECT_TRUE(queue.pending().empty());
  EXPECT_FALSE(audio.waitingToOpen());
}

}  // namespace
}  // namespace twofold
