// How soon a click is heard: from play() to the callback handing on the first buffer that holds
// the click, with the music off (the clicks' device asleep when the click comes) and on (the music
// on its own device). The floor is one device with the clicks' buffer length that never sleeps and
// starts the click in its next callback: the least a click player does, and what the game's one
// device did with the music on before the music had a device of its own. SDL's disk driver,
// writing to /dev/null, runs the device threads at a real device's pace (the dummy driver, which
// scripts/bench sets for the others, opens one device only, so the music would share the clicks').
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_stream.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTrials = 40;

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One trial's stopwatch, read on the device's thread.
struct Stopwatch {
  std::atomic<long long> playedAt{0};
  std::atomic<long long> heardAt{0};
  void heard(const float* frames, int count) {
    if (playedAt.load() == 0 || heardAt.load() != 0) return;
    for (int i = 0; i < 2 * count; ++i)
      if (frames[i] != 0.0f) {
        heardAt = nowNs();
        return;
      }
  }
  // Milliseconds from the play to the heard buffer, once it has been heard (waits up to a second).
  double waitMs() {
    for (int i = 0; i < 1000 && heardAt.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    long long h = heardAt.load();
    double ms = h ? static_cast<double>(h - playedAt.load()) * 1e-6 : -1.0;
    heardAt = 0;
    playedAt = 0;
    return ms;
  }
};

struct Figure {
  double median = -1, worst = -1;
};

Figure summary(std::vector<double> ms) {
  Figure f;
  if (ms.empty() || *std::min_element(ms.begin(), ms.end()) < 0) return f;
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  f.worst = ms.back();
  return f;
}

void push(twofold::AudioQueue& queue, const std::string& file, unsigned long long source, bool loop) {
  auto clip = std::make_shared<twofold::AudioClip>();
  clip->name = file;
  clip->path = std::string(TWOFOLD_RESOURCES) + "/Sounds/" + file;
  queue.push({twofold::AudioQueue::Command::Kind::Play, clip, 1.0f, loop, source});
}

// The pause between clicks: long enough for the last one to end (and, music off, for the
// device to sleep), and never in step with the device's buffers.
std::mt19937 rng(7);
void between() { std::this_thread::sleep_for(std::chrono::milliseconds(400 + rng() % 97)); }

// `shared`: the music's own device cannot open (the disk driver takes a device's name as the
// file it writes), so the music shares the clicks' device, as on a driver with one device only.
Figure game(bool music, bool shared = false) {
  Stopwatch watch;
  twofold::SdlAudio audio;
  twofold::SdlAudio::Outputs outputs;
  if (shared) outputs.music = "/nonexistent/music.raw";
  outputs.clicksHeard = [&](const float* f, int n) { watch.heard(f, n); };
  std::string error;
  if (!audio.open(error, outputs)) {
    std::fprintf(stderr, "click_latency: no sound device: %s\n", error.c_str());
    return {};
  }
  if (music) {
    twofold::AudioQueue q;
    push(q, "music.ogg", 1, true);
    audio.play(q);
  }
  std::vector<double> ms;
  for (int i = 0; i < kTrials; ++i) {
    between();
    twofold::AudioQueue q;
    push(q, "click_1.ogg", 2 + static_cast<unsigned long long>(i), false);
    watch.playedAt = nowNs();
    audio.play(q);
    ms.push_back(watch.waitMs());
  }
  audio.close();
  return summary(ms);
}

struct Floor {
  std::shared_ptr<const twofold::Sound> click;
  std::atomic<bool> start{false};
  size_t at = 0;
  bool playing = false;
  Stopwatch watch;
};

void floorFill(void* self, unsigned char* stream, int len) {
  auto& f = *static_cast<Floor*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  std::fill(out, out + 2 * frames, 0.0f);
  if (f.start.exchange(false)) {
    f.at = 0;
    f.playing = true;
  }
  const twofold::Sound& s = *f.click;
  for (int i = 0; f.playing && i < frames; ++i, ++f.at) {
    if (f.at >= s.frames()) {
      f.playing = false;
      break;
    }
    out[2 * i] = out[2 * i + 1] = s.samples[f.at * static_cast<size_t>(s.channels)];
  }
  f.watch.heard(out, frames);
}

Figure floor() {
  Floor f;
  std::string why;
  f.click = twofold::SoundStream::decodeWhole(
      twofold::SoundStream::readFile(std::string(TWOFOLD_RESOURCES) + "/Sounds/click_1.ogg", why),
      twofold::SoundMixer::kRate, why);
  if (!f.click || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
  SDL_AudioSpec want{};
  want.freq = twofold::SoundMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = twofold::SdlAudio::kClickFrames;
  want.callback = &floorFill;
  want.userdata = &f;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) return {};
  SDL_PauseAudioDevice(device, 0);
  std::vector<double> ms;
  for (int i = 0; i < kTrials; ++i) {
    between();
    f.watch.playedAt = nowNs();
    f.start = true;
    ms.push_back(f.watch.waitMs());
  }
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return summary(ms);
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  if (SDL_Init(0) != 0) return 1;
  std::printf(
      "click latency, play() to the first buffer holding the click leaving the callback (%s driver, %d clicks "
      "each, %d-frame click buffers, %d-frame music buffers)\n",
      std::getenv("SDL_AUDIODRIVER"), kTrials, twofold::SdlAudio::kClickFrames, twofold::SdlAudio::kMusicFrames);
  Figure base = floor();
  std::printf("  %-10s %12s %10s   %12s %10s   %s\n", "music", "game median", "worst", "floor median", "worst",
              "ratio (median)");
  int failures = 0;
  struct Row {
    const char* label;
    bool music, shared;
  };
  // The last row is the one device the game had for both before the music got its own.
  for (Row row : {Row{"off", false, false}, Row{"on", true, false}, Row{"on, shared", true, true}}) {
    Figure g = game(row.music, row.shared);
    if (g.median < 0 || base.median < 0) {
      std::printf("  %-10s could not be measured (a click was not heard)\n", row.label);
      ++failures;
      continue;
    }
    std::printf("  %-10s %9.2f ms %7.2f ms   %9.2f ms %7.2f ms   %.2f\n", row.label, g.median, g.worst, base.median,
                base.worst, g.median / base.median);
  }
  std::printf(
      "  goal: no later than the floor (ratio at most 1), music on or off; the shared row is the one "
      "device of before, and where a driver opens one device only\n");
  SDL_Quit();
  return failures == 0 ? 0 : 1;
}
