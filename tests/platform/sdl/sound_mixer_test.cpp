// The mixer and the decoder without a sound device: the game's clips decode, voices mix at their
// volume, end or wrap, a busy set drops the new sound, stops find their source, music streams and
// loops, pause holds everything.
#include "platform/sdl/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/sound_stream.h"

namespace twofold {
namespace {

std::string soundFile(const std::string& name) { return std::string(TWOFOLD_RESOURCES) + "/Sounds/" + name; }

// A failed read is recorded but does not stop the test, and null is returned; a caller that looks
// inside the bytes asserts on them first.
SoundBytes bytesOf(const std::string& name) {
  std::string error;
  SoundBytes bytes = SoundStream::readFile(soundFile(name), error);
  EXPECT_NE(bytes, nullptr) << name << ": " << error;
  return bytes;
}

// As with bytesOf, a failure is only recorded here, so callers assert on the result before using
// its samples. The rate is the one decoded to, the mixer's own unless a test asks for another.
std::shared_ptr<const Sound> decoded(const std::string& name, int rate = SoundMixer::kRate) {
  std::string error;
  auto sound = SoundStream::decodeWhole(bytesOf(name), rate, error);
  EXPECT_NE(sound, nullptr) << name << ": " << error;
  return sound;
}

// Sets only the samples and leaves the rest of Sound at its defaults; the tests count on one
// sample being one frame, so three samples last three frames.
std::shared_ptr<const Sound> mono(std::vector<float> samples) {
  auto s = std::make_shared<Sound>();
  s->samples = std::move(samples);
  return s;
}

std::vector<float> mixed(SoundMixer& mixer, int frames) {
  // The filler 7.0 lies outside the -1 to 1 the mixer gives, so a sample left unwritten, or added
  // to instead of overwritten, shows up in the checks.
  std::vector<float> out(static_cast<size_t>(frames * SoundMixer::kChannels), 7.0f);
  mixer.mix(out.data(), frames);
  return out;
}

// Channels are interleaved, left first, so index i of the result is frame i.
std::vector<float> left(const std::vector<float>& stereo) {
  std::vector<float> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

// Takes a half-open range and gives 0 for an empty one.
float peak(const float* from, const float* to) {
  float p = 0;
  for (const float* s = from; s < to; ++s) p = std::max(p, std::abs(*s));
  return p;
}

TEST(SoundStream, DecodesEveryClipTheGameShipsAndStreamsTheSameSamples) {
  for (const char* name : {"button.ogg", "click_1.ogg", "click_2.ogg", "click_3.ogg", "merge.ogg", "music.ogg"}) {
    SCOPED_TRACE(name);
    auto whole = decoded(name);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->channels, 1);
    // Longer than a fiftieth of a second, so a clip that decodes to a mere scrap fails.
    EXPECT_GT(whole->frames(), SoundMixer::kRate / 50u);
    EXPECT_GT(peak(whole->samples.data(), whole->samples.data() + whole->samples.size()), 0.05f);

    // Read a chunk at a time, the stream gives the same samples and then stops.
    std::string error;
    auto stream = SoundStream::open(bytesOf(name), SoundMixer::kRate, error);
    ASSERT_NE(stream, nullptr) << error;
    // The spare 500 leaves room for the last reads, which ask for 333 frames even when they start
    // at the very end of the clip.
    std::vector<float> streamed(whole->samples.size() + 500);
    size_t at = 0;
    // Starting at 1 lets the loop in; the read that returns 0 adds nothing and ends it, so `at` is
    // the total number of frames read.
    for (int got = 1; got > 0; at += static_cast<size_t>(got)) got = stream->read(streamed.data() + at, 333, false);
    ASSERT_EQ(at, whole->frames());
    streamed.resize(at);
    EXPECT_EQ(streamed, whole->samples);
  }
}

TEST(SoundStream, RefusesWhatIsNotOggVorbisWithAReason) {
  SoundBytes click = bytesOf("click_1.ogg");
  ASSERT_NE(click, nullptr);
  struct Case {
    const char* what;
    SoundBytes bytes;
  } cases[] = {
      {"empty", std::make_shared<std::vector<unsigned char>>()},
      {"a picture",
       std::make_shared<std::vector<unsigned char>>(std::vector<unsigned char>{0x89, 'P', 'N', 'G', 13, 10, 26, 10})},
      {"cut inside its headers", std::make_shared<std::vector<unsigned char>>(click->begin(), click->begin() + 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(SoundStream::open(c.bytes, SoundMixer::kRate, error), nullptr);
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check cannot pass on the message open left behind.
    error.clear();
    EXPECT_EQ(SoundStream::decodeWhole(c.bytes, SoundMixer::kRate, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_EQ(SoundStream::readFile(soundFile("no_such_sound.ogg"), error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(SoundStream, ConvertsAnotherRateAndLoopsThroughTheConverter) {
  auto native = decoded("click_1.ogg");
  auto half = decoded("click_1.ogg", SoundMixer::kRate / 2);
  ASSERT_TRUE(native && half);
  // The converter may round the length a little: for 10000 native frames, anything from 4900 to
  // 5100 passes.
  EXPECT_NEAR(static_cast<double>(half->frames()), native->frames() / 2.0, native->frames() * 0.01);

  std::string error;
  auto stream = SoundStream::open(bytesOf("click_1.ogg"), SoundMixer::kRate / 2, error);
  ASSERT_NE(stream, nullptr) << error;
  // Three times the clip's length, so a looping read has to wrap twice to fill the request in one
  // call.
  int frames = static_cast<int>(half->frames()) * 3;
  std::vector<float> looped(static_cast<size_t>(frames));
  EXPECT_EQ(stream->read(looped.data(), frames, true), frames);
  // Looks only at the third pass, which is silent if the converter gives out after a wrap.
  EXPECT_GT(peak(looped.data() + 2 * half->frames(), looped.data() + frames), 0.05f);
}

TEST(SoundMixer, MixesAVoiceIntoBothChannelsAtItsVolume) {
  // Volume is held to 0 to 1: 2.0 sounds like 1.0, and -1.0 is silent rather than inverted.
  const struct {
    float volume, heard;
  } cases[] = {{1.0f, 0.4f}, {0.5f, 0.2f}, {0.0f, 0.0f}, {2.0f, 0.4f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    SoundMixer mixer;
    // Twice as long as the 32 frames mixed, so the voice is still playing when it is counted
    // below.
    ASSERT_TRUE(mixer.playVoice(mono(std::vector<float>(64, 0.4f)), c.volume, false, 1));
    std::vector<float> out = mixed(mixer, 32);
    for (float s : out) EXPECT_FLOAT_EQ(s, c.heard);
    EXPECT_EQ(mixer.voicesBusy(), 1);  // even unheard, a playing sound holds its voice
  }
}

TEST(SoundMixer, AOneShotEndsAndFreesItsVoiceALoopWraps) {
  SoundMixer mixer;
  mixer.playVoice(mono({0.1f, 0.2f, 0.3f}), 1.0f, false, 1);
  mixer.playVoice(mono({0.01f, 0.02f}), 1.0f, true, 2);
  std::vector<float> l = left(mixed(mixer, 7));
  // Frame 2 is 0.3 + 0.01, the loop having wrapped after two samples; from frame 3 on the loop is
  // alone.
  const float want[] = {0.11f, 0.22f, 0.31f, 0.02f, 0.01f, 0.02f, 0.01f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(l[i], want[i]) << i;
  mixed(mixer, 1);
  EXPECT_EQ(mixer.voicesBusy(), 1);
}

TEST(SoundMixer, SixteenVoicesPlayTheSeventeenthIsDroppedUntilOneEnds) {
  SoundMixer mixer;
  for (int i = 0; i < SoundMixer::kVoices; ++i) EXPECT_TRUE(mixer.playVoice(mono({0.01f, 0.01f}), 1.0f, false, 1));
  EXPECT_FALSE(mixer.playVoice(mono({0.5f}), 1.0f, false, 2));
  // One frame more than the sounds last, so they all end within this mix and the last frame is
  // silent.
  std::vector<float> l = left(mixed(mixer, 3));
  // 16 x 0.01; with the dropped sound it would be 0.66.
  EXPECT_FLOAT_EQ(l[0], 0.16f);  // the sixteen, and not the dropped one
  EXPECT_FLOAT_EQ(l[2], 0.0f);
  EXPECT_EQ(mixer.voicesBusy(), 0);
  EXPECT_TRUE(mixer.playVoice(mono({0.5f}), 1.0f, false, 2));
}

TEST(SoundMixer, LoudSoundsTogetherAreClippedNotWrapped) {
  SoundMixer mixer;
  mixer.playVoice(mono({0.8f}), 1.0f, false, 1);
  mixer.playVoice(mono({0.8f}), 1.0f, false, 2);
  // 0.8 + 0.8 = 1.6, held at 1. Both sounds are one sample long and end here, so the negative pair
  // below is mixed alone and sums to -1.6.
  EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 1.0f);
  mixer.playVoice(mono({-0.8f}), 1.0f, false, 1);
  mixer.playVoice(mono({-0.8f}), 1.0f, false, 2);
  EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], -1.0f);
}

TEST(SoundMixer, AStopFindsTheVoicesAndTheMusicItsSourceStarted) {
  std::string error;
  SoundMixer mixer;
  mixer.playVoice(mono(std::vector<float>(8, 0.1f)), 1.0f, true, 1);
  mixer.playVoice(mono(std::vector<float>(8, 0.02f)), 1.0f, true, 2);
  mixer.playVoice(mono(std::vector<float>(8, 0.1f)), 1.0f, false, 1);
  // Source 1 now holds a loop, a one-shot and the music, all of which one stop must end; source 2
  // keeps a loop.
  mixer.playMusic(SoundStream::open(bytesOf("music.ogg"), SoundMixer::kRate, error), 1.0f, 1);
  ASSERT_TRUE(mixer.musicPlaying()) << error;
  mixer.stop(1);
  EXPECT_FALSE(mixer.musicPlaying());
  EXPECT_EQ(mixer.voicesBusy(), 1);
  // Sixteen frames take the remaining loop round twice; any leftover of source 1 would add to the
  // 0.02.
  for (float s : mixed(mixer, 16)) EXPECT_FLOAT_EQ(s, 0.02f);
  mixer.stop(3);  // started nothing
  EXPECT_EQ(mixer.voicesBusy(), 1);
}

TEST(SoundMixer, TheMusicIsFreeForItsOwnSourceOnly) {
  std::string error;
  SoundMixer mixer;
  // With no music playing, any source may have it; once source 5 holds it, only 5 may, until it is
  // stopped.
  EXPECT_TRUE(mixer.musicFree(5));
  mixer.playMusic(SoundStream::open(bytesOf("music.ogg"), SoundMixer::kRate, error), 1.0f, 5);
  EXPECT_TRUE(mixer.musicFree(5));
  EXPECT_FALSE(mixer.musicFree(6));
  mixer.stop(5);
  EXPECT_TRUE(mixer.musicFree(6));
}

TEST(SoundMixer, MusicStreamsAtItsVolumeAndLoopsWithoutAGap) {
  auto whole = decoded("music.ogg");
  ASSERT_NE(whole, nullptr);
  std::string error;
  SoundMixer mixer;
  mixer.playMusic(SoundStream::open(bytesOf("music.ogg"), SoundMixer::kRate, error), 0.5f, 1);
  const int length = static_cast<int>(whole->frames()), past = 4096;
  std::vector<float> out;
  // In the device's buffer size, which the clip's length is no multiple of.
  while (static_cast<int>(out.size()) < 2 * (length + past)) {
    std::vector<float> chunk = mixed(mixer, 1024);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  // Goes 4096 frames past the clip's end, where frame length + k must equal frame k; a gap or a
  // skipped sample at the wrap would shift everything after it. The surplus of the last chunk is
  // not compared.
  for (int i = 0; i < length + past; ++i) {
    float want = 0.5f * whole->samples[static_cast<size_t>(i % length)];
    ASSERT_NEAR(out[2 * i], want, 1e-4f) << "frame " << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
  }
}

TEST(SoundMixer, PausedTheOutputIsSilentAndNothingMovesOn) {
  SoundMixer mixer;
  mixer.playVoice(mono({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, false, 1);
  EXPECT_FLOAT_EQ(left(mixed(mixer, 1))[0], 0.1f);
  mixer.setPaused(true);
  // Eight frames, twice the clip's length: had the voice moved on while paused, it would have
  // ended and 0.2 would not come next.
  for (float s : mixed(mixer, 8)) EXPECT_EQ(s, 0.0f);
  mixer.setPaused(false);
  std::vector<float> l = left(mixed(mixer, 3));
  EXPECT_FLOAT_EQ(l[0], 0.2f);
  EXPECT_FLOAT_EQ(l[2], 0.4f);
}

}  // namespace
}  // namespace twofold
