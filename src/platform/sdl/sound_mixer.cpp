/*
 * Sums what plays into an interleaved stereo float buffer. Starting a sound fills a free voice
 * slot or replaces the music; an unpaused mix then adds the voices first, the music after them,
 * and limits the result. A voice counts as free when its sound pointer is null, so resetting a
 * slot both frees it and lets go of its share of the clip. The music works the same way through
 * its stream pointer.
 */
#include "platform/sdl/sound_mixer.h"

#include <algorithm>

namespace twofold {

namespace {
float level(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

bool SoundMixer::playVoice(std::shared_ptr<const Sound> sound, float volume, bool loop, unsigned long long source) {
  if (!sound || sound->frames() == 0) return false;
  for (Voice& v : voices_) {
    if (v.sound) continue;
    v = Voice{std::move(sound), 0, level(volume), loop, source};
    return true;
  }
  return false;
}

void SoundMixer::playMusic(std::unique_ptr<SoundStream> stream, float volume, unsigned long long source) {
  music_ = Music{std::move(stream), level(volume), source};
}

bool SoundMixer::musicFree(unsigned long long source) const { return !music_.stream || music_.source == source; }

void SoundMixer::stop(unsigned long long source) {
  if (source && music_.source == source) music_ = Music{};
  for (Voice& v : voices_)
    if (v.sound && v.source == source) v = Voice{};
}

void SoundMixer::stopAll() {
  music_ = Music{};
  voices_.fill(Voice{});
}

int SoundMixer::voicesBusy() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound != nullptr; }));
}

void SoundMixer::mix(float* out, int frames) {
  std::fill(out, out + frames * kChannels, 0.0f);
  if (paused_) return;
  for (Voice& v : voices_)
    if (v.sound) mixVoice(v, out, frames);
  if (music_.stream) mixMusic(out, frames);
  // Limits only the finished sum, so sounds of opposite sign can still cancel: 0.8 + 0.7 - 0.6
  // gives 0.9, where limiting after each addition would give 0.4.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SoundMixer::mixVoice(Voice& v, float* out, int frames) {
  const Sound& s = *v.sound;
  const size_t length = s.frames();
  const float* in = s.samples.data();
  for (int i = 0; i < frames; ++i) {
    // Checked before a frame is read, so a clip that ends exactly with the buffer keeps its slot
    // until the next mix: 100 frames into a 100-frame buffer leave `at` at 100.
    if (v.at >= length) {
      if (!v.loop) {
        v = Voice{};
        return;
      }
      v.at = 0;
    }
    if (s.channels == 1) {
      float x = in[v.at] * v.volume;
      out[2 * i] += x;
      out[2 * i + 1] += x;
    } else {
      out[2 * i] += in[2 * v.at] * v.volume;
      out[2 * i + 1] += in[2 * v.at + 1] * v.volume;
    }
    ++v.at;
  }
}

void SoundMixer::mixMusic(float* out, int frames) {
  constexpr int kChunk = 1024;
  float chunk[kChunk * kChannels];
  const int channels = music_.stream->channels();
  // A request for 2500 frames is read as 1024, 1024 and 452.
  for (int done = 0; done < frames;) {
    int want = std::min(kChunk, frames - done);
    int got = music_.stream->read(chunk, want, true);
    float* o = out + done * kChannels;
    for (int i = 0; i < got; ++i) {
      if (channels == 1) {
        o[2 * i] += chunk[i] * music_.volume;
        o[2 * i + 1] += chunk[i] * music_.volume;
      } else {
        o[2 * i] += chunk[2 * i] * music_.volume;
        o[2 * i + 1] += chunk[2 * i + 1] * music_.volume;
      }
    }
    if (got < want) {
      music_ = Music{};  // a loop comes back short only when its file broke part way
      return;
    }
    done += got;
  }
}

}  // namespace twofold
