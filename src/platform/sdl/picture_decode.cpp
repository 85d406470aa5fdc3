#include "platform/sdl/picture_decode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/storage/files.h"
#include "platform/storage/picture_header.h"

namespace twofold {

namespace {

// Halvings of `full` that still cover `need`, give or take the last 5 per cent, which no eye
// tells from a one-to-one copy.
int halvingsFor(PixelSize full, PixelSize need) {
  auto covers = [](int have, int want) { return have * 20 >= std::max(want, 1) * 19; };
  int k = 0;
  while (k < 8 && covers(full.first >> (k + 1), need.first) && covers(full.second >> (k + 1), need.second)) ++k;
  return k;
}

// Every channel is averaged alike, alpha included, as a linear stretch does: the faint dark rim
// where a tile's edge fades out stays as crisp as ever. The pixel width is fixed at compile
// time, so the inner loop unrolls.
template <int Bpp>
void halveRows(const SDL_Surface* s, SDL_Surface* h) {
  for (int y = 0; y < h->h; ++y) {
    const Uint8* r0 = static_cast<const Uint8*>(s->pixels) + 2 * y * s->pitch;
    const Uint8* r1 = r0 + s->pitch;
    Uint8* out = static_cast<Uint8*>(h->pixels) + y * h->pitch;
    for (int x = 0; x < h->w; ++x, r0 += 2 * Bpp, r1 += 2 * Bpp, out += Bpp)
      for (int c = 0; c < Bpp; ++c) out[c] = static_cast<Uint8>((r0[c] + r0[c + Bpp] + r1[c] + r1[c + Bpp] + 2) / 4);
  }
}

// Half the size, each byte the average of its 2x2 block (a box filter), in the picture's own
// format (3 or 4 bytes a pixel). Null for any other format or a picture under 2x2.
SDL_Surface* halve(SDL_Surface* s) {
  const int bpp = s->format->BytesPerPixel;
  if ((bpp != 3 && bpp != 4) || s->w < 2 || s->h < 2) return nullptr;
  SDL_Surface* h = SDL_CreateRGBSurfaceWithFormat(0, s->w / 2, s->h / 2, s->format->BitsPerPixel, s->format->format);
  if (!h) return nullptr;
  if (bpp == 3)
    halveRows<3>(s, h);
  else
    halveRows<4>(s, h);
  return h;
}

SDL_Surface* halveTimes(SDL_Surface* pixels, int k) {
  for (; k > 0 && pixels; --k) {
    SDL_Surface* half = halve(pixels);
    SDL_FreeSurface(pixels);
    pixels = half;
  }
  return pixels;
}

bool isWebp(const std::string& b) {
  return b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0;
}

bool isWebpFile(const std::string& path) {
  char head[12] = {};
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  bool whole = std::fread(head, 1, sizeof head, in) == sizeof head;
  std::fclose(in);
  return whole && std::equal(head, head + 4, "RIFF") && std::equal(head + 8, head + 12, "WEBP");
}

// libwebp straight into a surface in the renderer's four-byte format. An opaque picture shown
// smaller (a backdrop on a small window), or any big one (a board), is decoded already shrunk,
// so its full size is never in memory; smaller ones are decoded whole and halved, which is
// quicker than libwebp's shrinking.
DecodedPicture decodeWebp(const std::string& file, PixelSize need, std::uint32_t format) {
  DecodedPicture out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes, file.size(), &config.input) != VP8_STATUS_OK) {
    out.error = "not a WebP picture libwebp can read";
    return out;
  }
  const int w = config.input.width, h = config.input.height;
  out.opaque = !config.input.has_alpha;
  int k = halvingsFor({w, h}, need);
  const bool shrinkWhileDecoding = k > 0 && (out.opaque || static_cast<long long>(w) * h >= 512 * 1024);
  const int dw = shrinkWhileDecoding ? w >> k : w, dh = shrinkWhileDecoding ? h >> k : h;
  const bool abgr = format == SDL_PIXELFORMAT_ABGR8888;  // bytes R, G, B, A in memory
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, abgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    out.error = SDL_GetError();
    return out;
  }
  if (shrinkWhileDecoding) {
    config.options.use_scaling = 1;
    config.options.scaled_width = dw;
    config.options.scaled_height = dh;
    k = 0;
  }
  config.output.colorspace = abgr ? MODE_RGBA : MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = static_cast<uint8_t*>(s->pixels);
  config.output.u.RGBA.stride = s->pitch;
  config.output.u.RGBA.size = static_cast<size_t>(s->pitch) * dh;
  const bool ok = WebPDecode(bytes, file.size(), &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  if (!ok) {
    SDL_FreeSurface(s);
    out.error = "the WebP data is damaged";
    return out;
  }
  out.pixels = halveTimes(s, k);
  if (!out.pixels) out.error = "cannot shrink it";
  return out;
}

// Anything else SDL_image reads (a skin pack may bring PNG or JPEG).
DecodedPicture decodeWithSdlImage(const std::string& bytes, PixelSize need) {
  DecodedPicture out;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) {
    out.error = IMG_GetError();
    return out;
  }
  out.opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !SDL_HasColorKey(loaded);
  out.pixels = halveTimes(loaded, halvingsFor({loaded->w, loaded->h}, need));
  if (!out.pixels) out.error = "cannot shrink it";
  return out;
}

// Whether no pixel of a four-byte picture shows at all (alpha, the top byte, 0 everywhere).
bool whollyClear(const SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || s->format->Amask != 0xff000000u) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] >> 24) return false;
  }
  return true;
}

DecodedPicture decodeOnly(const PictureJob& job, bool anyThread);

}  // namespace

DecodedPicture decodePicture(const PictureJob& job, bool anyThread) {
  DecodedPicture out = decodeOnly(job, anyThread);
  out.clear = whollyClear(out.pixels);
  return out;
}

namespace {

DecodedPicture decodeOnly(const PictureJob& job, bool anyThread) {
  DecodedPicture out;
  // Resources refuse oversized pictures already; this keeps any other path from decoding one.
  std::optional<PictureSize> size = readPictureSize(job.path);
  if (size && !withinPictureCap(*size)) {
    out.error = "it is " + std::to_string(size->width) + "x" + std::to_string(size->height) + " pixels, over the cap";
    return out;
  }
  std::string bytes;
  if (!files::readAllText(job.path, bytes) || bytes.empty()) {
    out.error = "no such file, or it is empty";
    return out;
  }
  if (isWebp(bytes)) return decodeWebp(bytes, job.need, job.format);
  if (anyThread) {
    out.error = "only WebP is decoded off the main thread";
    return out;
  }
  return decodeWithSdlImage(bytes, job.need);
}

}  // namespace

PictureBatch::PictureBatch(std::vector<PictureJob> jobs)
    : jobs_(std::move(jobs)), results_(jobs_.size()), done_(new std::atomic<bool>[jobs_.size()]) {
  std::vector<long long> work(jobs_.size(), 0);
  for (size_t i = 0; i < jobs_.size(); ++i) {
    done_[i] = false;
    if (!isWebpFile(jobs_[i].path)) continue;
    webp_.push_back(i);
    if (std::optional<PictureSize> size = readPictureSize(jobs_[i].path)) work[i] = size->pixels();
  }
  // The biggest first: libwebp decodes every picture whole before shrinking it, so a board
  // started last would hold up the frame long after the small ones are in.
  std::stable_sort(webp_.begin(), webp_.end(), [&](size_t a, size_t b) { return work[a] > work[b]; });
  const int count = std::min<int>({static_cast<int>(webp_.size()), SDL_GetCPUCount() - 1, 3});
  if (count > 0) decoded_ = SDL_CreateSemaphore(0);
  for (int i = 0; decoded_ && i < count; ++i)
    if (SDL_Thread* t = SDL_CreateThread(helper, "decode", this)) helpers_.push_back(t);
}

PictureBatch::~PictureBatch() {
  join();
  for (DecodedPicture& d : results_) SDL_FreeSurface(d.pixels);
  if (decoded_) SDL_DestroySemaphore(decoded_);
}

int PictureBatch::helper(void* data) {
  auto* batch = static_cast<PictureBatch*>(data);
  while (batch->decodeNext()) SDL_SemPost(batch->decoded_);
  return 0;
}

bool PictureBatch::decodeNext() {
  const size_t i = next_.fetch_add(1);
  if (i >= webp_.size()) return false;
  results_[webp_[i]] = decodePicture(jobs_[webp_[i]], true);
  done_[webp_[i]].store(true, std::memory_order_release);
  return true;
}

void PictureBatch::join() {
  for (SDL_Thread* t : helpers_) SDL_WaitThread(t, nullptr);
  helpers_.clear();
}

void PictureBatch::finish(const std::function<void(size_t, DecodedPicture)>& take) {
  std::vector<bool> handed(jobs_.size(), false);
  for (size_t left = webp_.size(); left > 0;) {
    for (size_t i : webp_)
      if (!handed[i] && done_[i].load(std::memory_order_acquire)) {
        handed[i] = true;
        --left;
        take(i, std::exchange(results_[i], {}));
      }
    // Nothing new: decode one no helper has taken, or wait for a helper to finish one.
    if (left > 0 && !decodeNext()) SDL_SemWait(decoded_);
  }
  join();
  for (size_t i = 0; i < jobs_.size(); ++i)
    if (!handed[i]) take(i, decodePicture(jobs_[i]));
}

std::vector<DecodedPicture> PictureBatch::finish() {
  std::vector<DecodedPicture> all(jobs_.size());
  finish([&](size_t i, DecodedPicture d) { all[i] = std::move(d); });
  return all;
}

std::vector<DecodedPicture> decodePictures(std::vector<PictureJob> jobs) {
  return PictureBatch(std::move(jobs)).finish();
}

}  // namespace twofold
