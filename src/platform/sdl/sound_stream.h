#pragma once
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;
struct _SDL_AudioStream;

namespace twofold {

// A clip decoded whole: interleaved float frames at the mixer's rate, one or two channels.
struct Sound {
  std::vector<float> samples;
  int channels = 1;
  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

using SoundBytes = std::shared_ptr<const std::vector<unsigned char>>;

// Decodes an Ogg Vorbis file held in memory, a chunk at a time, into float frames at a given rate
// (one channel for a mono file, two for anything else), so music is never held decoded whole.
class SoundStream {
 public:
  // Null, with the reason in `error`, when the bytes are not Ogg Vorbis.
  static std::unique_ptr<SoundStream> open(SoundBytes bytes, int rate, std::string& error);
  // The whole clip; null, with the reason, when it cannot be decoded.
  static std::shared_ptr<const Sound> decodeWhole(SoundBytes bytes, int rate, std::string& error);
  // A file's bytes; null, with the reason, when it cannot be read.
  static SoundBytes readFile(const std::string& path, std::string& error);

  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int channels() const { return channels_; }
  // Writes up to `frames` frames; a looping stream starts over at its end, so fewer come back only
  // at the end of a clip that does not loop, or when the file turns out broken part way.
  int read(float* out, int frames, bool loop);

 private:
  SoundStream() = default;
  int decode(float* out, int frames, bool loop);

  SoundBytes bytes_;
  stb_vorbis* vorbis_ = nullptr;
  _SDL_AudioStream* resampler_ = nullptr;  // only when the file's rate is not the mixer's
  int channels_ = 1;
  bool ended_ = false;
};

}  // namespace twofold
