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

// Where a WebP's pixels go and how: a surface in the renderer's four-byte format, and whether
// libwebp shrinks it while decoding (by `1 << shift`) or it is halved afterwards.
struct WebpTarget {
  DecodedPicture out;  // the surface, not filled yet; or why there is none
  int width = 0, height = 0;
  bool abgr = false;
  bool scaled = false;
  int shift = 0;     // halvings libwebp does, when scaled
  int halvings = 0;  // halvings done afterwards, when not
};

// libwebp straight into a surface in the renderer's four-byte format. An opaque picture shown
// smaller (a backdrop on a small window), or any big one (a board), is decoded already shrunk,
// so its full size is never in memory; smaller ones are decoded whole and halved, which is
// quicker than libwebp's shrinking.
WebpTarget prepareWebp(const std::string& file, PixelSize need, std::uint32_t format) {
  WebpTarget t;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &features) != VP8_STATUS_OK) {
    t.out.error = "not a WebP picture libwebp can read";
    return t;
  }
  t.width = features.width;
  t.height = features.height;
  t.out.opaque = !features.has_alpha;
  const int k = halvingsFor({t.width, t.height}, need);
  t.scaled = k > 0 && (t.out.opaque || static_cast<long long>(t.width) * t.height >= 512 * 1024);
  t.shift = t.scaled ? k : 0;
  t.halvings = t.scaled ? 0 : k;
  t.abgr = format == SDL_PIXELFORMAT_ABGR8888;  // bytes R, G, B, A in memory
  t.out.pixels = SDL_CreateRGBSurfaceWithFormat(0, t.width >> t.shift, t.height >> t.shift, 32,
                                                t.abgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888);
  if (!t.out.pixels) t.out.error = SDL_GetError();
  return t;
}

// The file's rows [top, top + rows) into their place in the surface: all of them at once, or a
// band of a picture shrunk while decoding (see bandsFor).
bool decodeWebpRows(const std::string& file, const WebpTarget& t, int top, int rows) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes, file.size(), &config.input) != VP8_STATUS_OK)
    return false;
  SDL_Surface* s = t.out.pixels;
  const int outTop = top >> t.shift, outRows = ((top + rows) >> t.shift) - outTop;
  if (rows != t.height) {
    config.options.use_cropping = 1;
    config.options.crop_left = 0;
    config.options.crop_top = top;
    config.options.crop_width = t.width;
    config.options.crop_height = rows;
  }
  if (t.scaled) {
    config.options.use_scaling = 1;
    config.options.scaled_width = s->w;
    config.options.scaled_height = outRows;
  }
  config.output.colorspace = t.abgr ? MODE_RGBA : MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(outTop) * s->pitch;
  config.output.u.RGBA.stride = s->pitch;
  config.output.u.RGBA.size = static_cast<size_t>(s->pitch) * outRows;
  const bool ok = WebPDecode(bytes, file.size(), &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  return ok;
}

DecodedPicture finishWebp(WebpTarget& t, bool ok) {
  DecodedPicture out = std::exchange(t.out, {});
  if (!out.pixels) return out;
  if (!ok) {
    SDL_FreeSurface(out.pixels);
    out.pixels = nullptr;
    out.error = "the WebP data is damaged";
    return out;
  }
  out.pixels = halveTimes(out.pixels, t.halvings);
  if (!out.pixels) out.error = "cannot shrink it";
  return out;
}

DecodedPicture decodeWebp(const std::string& file, PixelSize need, std::uint32_t format) {
  WebpTarget t = prepareWebp(file, need, format);
  if (!t.out.pixels) return std::move(t.out);
  return finishWebp(t, decodeWebpRows(file, t, 0, t.height));
}

// How many bands a picture's rows are cut into, to be decoded side by side. Only a big picture
// libwebp shrinks by a power of two in both directions is cut, at rows that are whole
// macroblocks and whole steps of the shrinking: each band then comes out exactly as the same
// rows of the whole picture do (libwebp's shrinking averages whole blocks of rows, none across
// a cut).
int bandsFor(const WebpTarget& t, int most) {
  const int unit = 16 << t.shift;
  if (!t.scaled || t.shift < 1 || t.height % (1 << t.shift) != 0 || t.width % (1 << t.shift) != 0 ||
      static_cast<long long>(t.width) * t.height < 512 * 1024)
    return 1;
  return std::max(1, std::min(most, t.height / (2 * unit)));
}

bool readWebp(const std::string& path, std::string& bytes, std::string& error) {
  std::optional<PictureSize> size = readPictureSize(path);
  if (size && !withinPictureCap(*size)) {
    error = "it is " + std::to_string(size->width) + "x" + std::to_string(size->height) + " pixels, over the cap";
    return false;
  }
  if (!files::readAllText(path, bytes) || bytes.empty()) {
    error = "no such file, or it is empty";
    return false;
  }
  return true;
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

// The picture as SDL's software renderer stretches it for a copy at `size` (its linear stretch
// of the whole picture, into a surface of the picture's format), when that is not its size.
void stretchFor(DecodedPicture& d, PixelSize size) {
  SDL_Surface* s = d.pixels;
  if (!s || size.first <= 0 || size.second <= 0 || (s->w == size.first && s->h == size.second)) return;
  if (s->format->BytesPerPixel != 4 ||
      (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_ABGR8888))
    return;
  d.stretched = SDL_CreateRGBSurfaceWithFormat(0, size.first, size.second, 32, s->format->format);
  if (d.stretched && SDL_SoftStretchLinear(s, nullptr, d.stretched, nullptr) != 0) {
    SDL_FreeSurface(d.stretched);
    d.stretched = nullptr;
  }
}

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

// Whether no pixel of a four-byte picture shows at all (alpha, the top byte, 0 everywhere).
bool whollyClear(const SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask || s->format->Amask != 0xff000000u) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] >> 24) return false;
  }
  return true;
}

void finishPicture(DecodedPicture& d, PixelSize stretchTo) {
  d.clear = whollyClear(d.pixels);
  if (!d.clear) stretchFor(d, stretchTo);
}

}  // namespace

DecodedPicture decodePicture(const PictureJob& job, bool anyThread) {
  DecodedPicture out = decodeOnly(job, anyThread);
  finishPicture(out, job.stretchTo);
  return out;
}

// A picture cut into bands: its bytes and surface, shared by the threads decoding its bands.
struct PictureBatch::Banded {
  std::string bytes;
  WebpTarget target;
  std::atomic<int> left{0};
  std::atomic<bool> failed{false};
};

PictureBatch::PictureBatch(std::vector<PictureJob> jobs)
    : jobs_(std::move(jobs)), results_(jobs_.size()), done_(new std::atomic<bool>[jobs_.size()]) {
  const int cpus = SDL_GetCPUCount();
#ifdef __EMSCRIPTEN__
  const int most = 1;  // bands only pay where threads share them out
#else
  const int most = std::clamp(cpus, 1, 4);
#endif
  banded_.resize(jobs_.size());
  for (size_t i = 0; i < jobs_.size(); ++i) {
    done_[i] = false;
    if (!isWebpFile(jobs_[i].path)) continue;
    // In the order they are drawn, so the painting can start while later ones decode. A big
    // picture is read here, so its bands can start at once on any thread.
    std::optional<PictureSize> size = readPictureSize(jobs_[i].path);
    if (most > 1 && size && size->pixels() >= 512 * 1024 && withinPictureCap(*size)) {
      auto b = std::make_unique<Banded>();
      std::string error;
      if (readWebp(jobs_[i].path, b->bytes, error)) {
        b->target = prepareWebp(b->bytes, jobs_[i].need, jobs_[i].format);
        const int n = b->target.out.pixels ? bandsFor(b->target, most) : 1;
        if (n > 1) {
          const int unit = 16 << b->target.shift;
          const int rows = b->target.height / n / unit * unit;
          b->left = n;
          // Lowest band first: libwebp reads every row above a band before it, so the lower
          // bands take longest and this thread, which joins last, gets the top one.
          for (int k = n - 1; k >= 0; --k)
            tasks_.push_back({i, k * rows, k == n - 1 ? b->target.height - k * rows : rows});
          banded_[i] = std::move(b);
          continue;
        }
        SDL_FreeSurface(b->target.out.pixels);
      }
    }
    tasks_.push_back({i, 0, -1});
  }
  const int count = std::min<int>({static_cast<int>(tasks_.size()), cpus - 1, 3});
  if (count > 0) decoded_ = SDL_CreateSemaphore(0);
  for (int i = 0; decoded_ && i < count; ++i)
    if (SDL_Thread* t = SDL_CreateThread(helper, "decode", this)) helpers_.push_back(t);
}

PictureBatch::~PictureBatch() {
  join();
  for (DecodedPicture& d : results_) {
    SDL_FreeSurface(d.pixels);
    SDL_FreeSurface(d.stretched);
  }
  for (auto& b : banded_)
    if (b) SDL_FreeSurface(b->target.out.pixels);
  if (decoded_) SDL_DestroySemaphore(decoded_);
}

int PictureBatch::helper(void* data) {
  auto* batch = static_cast<PictureBatch*>(data);
  while (batch->decodeNext()) SDL_SemPost(batch->decoded_);
  return 0;
}

bool PictureBatch::decodeNext() {
  const size_t i = next_.fetch_add(1);
  if (i >= tasks_.size()) return false;
  const Task& task = tasks_[i];
  if (task.rows < 0) {
    results_[task.job] = decodePicture(jobs_[task.job], true);
  } else {
    // Each band fills rows of its own; the one that finishes last hands the picture over.
    Banded& b = *banded_[task.job];
    if (!decodeWebpRows(b.bytes, b.target, task.top, task.rows)) b.failed = true;
    if (b.left.fetch_sub(1) != 1) return true;
    results_[task.job] = finishWebp(b.target, !b.failed);
    finishPicture(results_[task.job], jobs_[task.job].stretchTo);
  }
  done_[task.job].store(true, std::memory_order_release);
  return true;
}

void PictureBatch::join() {
  for (SDL_Thread* t : helpers_) SDL_WaitThread(t, nullptr);
  helpers_.clear();
}

void PictureBatch::finish(const std::function<void(size_t, DecodedPicture)>& take) {
  std::vector<bool> handed(jobs_.size(), false);
  std::vector<size_t> webp;
  for (const Task& t : tasks_)
    if (t.top == 0) webp.push_back(t.job);  // one task of each job starts at its top
  for (size_t left = webp.size(); left > 0;) {
    for (size_t i : webp)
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
