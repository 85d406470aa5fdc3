/*
 * Turns Ogg Vorbis bytes into float frames at the rate asked for. Reads go straight to the decoder
 * when the file already has that rate; otherwise decoded chunks are fed to an SDL converter and
 * drained from it. Decoding a whole clip takes the same path, read without looping until a read
 * comes back short. The stream's own methods count in frames, while the SDL calls count in bytes.
 */
#include "platform/sdl/sound_stream.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace twofold {

namespace {
constexpr int kChunkFrames = 1024;
}  // namespace

SoundBytes SoundStream::readFile(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  unsigned char chunk[16384];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and it
  // has to be asked before fclose.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "read error";
    return nullptr;
  }
  return bytes;
}

std::unique_ptr<SoundStream> SoundStream::open(SoundBytes bytes, int rate, std::string& error) {
  if (!bytes || bytes->empty()) {
    error = "empty file";
    return nullptr;
  }
  int code = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()), &code, nullptr);
  if (!vorbis) {
    error = "not an Ogg Vorbis file (decoder error " + std::to_string(code) + ")";
    return nullptr;
  }
  std::unique_ptr<SoundStream> s(new SoundStream());
  // The decoder reads from this memory without copying it, so the stream keeps a share of the
  // bytes for as long as the decoder lives. From here on an early return frees the decoder through
  // the destructor.
  s->bytes_ = std::move(bytes);
  s->vorbis_ = vorbis;
  stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  // The decoder mixes anything wider than stereo down to the channels asked for.
  s->channels_ = info.channels == 1 ? 1 : 2;
  if (static_cast<int>(info.sample_rate) != rate) {
    s->resampler_ =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(s->channels_), static_cast<int>(info.sample_rate),
                           AUDIO_F32SYS, static_cast<Uint8>(s->channels_), rate);
    if (!s->resampler_) {
      error = std::string("cannot convert its rate of ") + std::to_string(info.sample_rate) + " Hz: " + SDL_GetError();
      return nullptr;
    }
  }
  return s;
}

std::shared_ptr<const Sound> SoundStream::decodeWhole(SoundBytes bytes, int rate, std::string& error) {
  std::unique_ptr<SoundStream> stream = open(std::move(bytes), rate, error);
  if (!stream) return nullptr;
  auto sound = std::make_shared<Sound>();
  sound->channels = stream->channels();
  size_t chunk = static_cast<size_t>(kChunkFrames * sound->channels);
  for (;;) {
    size_t at = sound->samples.size();
    sound->samples.resize(at + chunk);
    int got = stream->read(sound->samples.data() + at, kChunkFrames, false);
    // Trims the part that was not filled: a stereo read of 300 frames keeps 600 of the 2048 floats
    // just added.
    sound->samples.resize(at + static_cast<size_t>(got * sound->channels));
    if (got < kChunkFrames) break;
  }
  sound->samples.shrink_to_fit();
  if (sound->samples.empty()) {
    error = "it holds no sound";
    return nullptr;
  }
  return sound;
}

SoundStream::~SoundStream() {
  if (resampler_) SDL_FreeAudioStream(resampler_);
  if (vorbis_) stb_vorbis_close(vorbis_);
}

int SoundStream::decode(float* out, int frames, bool loop) {
  int got = 0;
  bool rewound = false;
  while (got < frames) {
    // The decoder is given its room in floats but answers in frames, so `n` is added to `got`
    // unscaled.
    int n =
        stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out + got * channels_, (frames - got) * channels_);
    if (n > 0) {
      got += n;
      rewound = false;
      continue;
    }
    // At the end: a loop starts over, unless starting over gave nothing either (a broken file).
    if (!loop || rewound || !stb_vorbis_seek_start(vorbis_)) break;
    rewound = true;
  }
  return got;
}

int SoundStream::read(float* out, int frames, bool loop) {
  if (!resampler_) return decode(out, frames, loop);
  const int frameBytes = channels_ * static_cast<int>(sizeof(float));
  int got = 0;
  float chunk[kChunkFrames * 2];
  while (got < frames) {
    int bytes = SDL_AudioStreamGet(resampler_, out + got * channels_, (frames - got) * frameBytes);
    if (bytes > 0) {
      got += bytes / frameBytes;
      continue;
    }
    // Reached only when the converter has nothing ready. Once flushed it gets no more input, so
    // `ended_` makes this read and later ones stop here.
    if (bytes < 0 || ended_) break;
    int n = decode(chunk, kChunkFrames, loop);
    if (n > 0) SDL_AudioStreamPut(resampler_, chunk, n * frameBytes);
    if (n < kChunkFrames) {
      // The clip's end: what the converter still holds comes out, then nothing more.
      SDL_AudioStreamFlush(resampler_);
      ended_ = true;
    }
  }
  return got;
}

}  // namespace twofold
