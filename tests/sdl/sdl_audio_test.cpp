// The sound device end to end, on SDL's disk driver (which writes the mixed output to a file):
// what the game played before the device opened is heard, a missing file is told of once and plays
// nothing, a paused device is silent, and with no device at all the game goes on silently.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/disk_audio.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = fs::temp_directory_path() / ("twofold-sdl-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_EQ(SDL_Init(0), 0);
  }
  void TearDown() override {
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(out);
  }

  void push(AudioQueue& queue, const std::string& file, unsigned long long source, bool loop = false) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = file;
    clip->path = std::string(TWOFOLD_RESOURCES) + "/Sounds/" + file;
    queue.push({AudioQueue::Command::Kind::Play, clip, 1.0f, loop, source});
  }

  // The loudest sample the device was given (the disk driver writes it every buffer's length).
  float loudest() {
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 4096u) << "the device wrote next to nothing";
    return testing::loudestSample(bytes);
  }

  static void hear() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

  fs::path out;
};

TEST_F(SdlAudioTest, WhatWasPlayedBeforeTheDeviceOpenedIsHeard) {
  SdlAudio audio;
  AudioQueue queue;
  push(queue, "click_1.ogg", 1);
  push(queue, "music.ogg", 2, true);
  audio.play(queue);
  EXPECT_TRUE(queue.pending().empty());
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  hear();
  audio.close();
  EXPECT_GT(loudest(), 0.05f);
}

TEST_F(SdlAudioTest, AMissingSoundIsToldOfOnceAndPlaysNothing) {
  SdlAudio audio;
  std::string error;
  ASSERT_TRUE(audio.open(error)) << error;
  ::testing::internal::CaptureStderr();
  for (unsigned long long source = 1; source <= 3; ++source) {
    AudioQueue queue;
    push(queue, "no_such_sound.ogg", source, source == 3);
    audio.play(queue);
  }
  std::string log = ::testing::internal::GetCapturedStderr();
  hear();
  audio.close();
  EXPECT_EQ(loudest(), 0.0f);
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
  ASSERT_TRUE(audio.open(error)) << error;
  hear();
  audio.close();
  EXPECT_EQ(loudest(), 0.0f);
}

TEST_F(SdlAudioTest, WithNoDeviceTheGamePlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio;
  std::string error;
  EXPECT_FALSE(audio.open(error));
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
