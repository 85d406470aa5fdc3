#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;
struct SDL_semaphore;
typedef struct SDL_semaphore SDL_sem;

namespace twofold {

using PixelSize = std::pair<int, int>;

// One picture file to turn into pixels, and how big it is shown, so it is decoded no finer than
// it needs to be. A WebP is decoded straight into `format` (SDL_PIXELFORMAT_ARGB8888 or
// ABGR8888, opaque pictures too), the one the renderer keeps its textures in, so uploading it
// is a plain copy rather than a conversion of every pixel.
struct PictureJob {
  std::string path;
  PixelSize need;
  std::uint32_t format = 0;  // 0: ARGB8888
};

// The pixels of a picture, ready to upload, or why there are none (`pixels` null, `error` set).
struct DecodedPicture {
  SDL_Surface* pixels = nullptr;
  bool opaque = false;
  bool clear = false;  // every pixel wholly transparent: drawing it changes nothing
  std::string error;
};

// Decodes one picture, halved as far as `need` allows. WebP files are decoded by libwebp, which
// is safe on any thread; other formats go through SDL_image (in the format it gives), on the
// calling thread only.
DecodedPicture decodePicture(const PictureJob& job, bool anyThread = false);

// Several pictures decoded at once: the WebP files side by side on helper threads, which start
// at once, so the caller can do other work meanwhile (a first frame rasterises its texts), then
// `finish` lends this thread too and decodes the other formats. Where threads cannot be made (a
// browser page without them) `finish` does everything in turn.
class PictureBatch {
 public:
  explicit PictureBatch(std::vector<PictureJob> jobs);
  ~PictureBatch();  // waits for the helpers; pictures not taken by `finish` are freed
  PictureBatch(const PictureBatch&) = delete;
  PictureBatch& operator=(const PictureBatch&) = delete;

  // The results, in the order of the jobs.
  std::vector<DecodedPicture> finish();
  // Hands each picture to `take` (with its job's index) as soon as it is decoded, in no set
  // order, so the caller can upload one while the helpers still decode others.
  void finish(const std::function<void(size_t, DecodedPicture)>& take);
  const std::vector<PictureJob>& jobs() const { return jobs_; }

 private:
  static int helper(void* batch);
  bool decodeNext();  // false: every WebP job is taken
  void join();

  std::vector<PictureJob> jobs_;
  std::vector<DecodedPicture> results_;
  std::vector<size_t> webp_;  // the jobs any thread may take
  std::atomic<size_t> next_{0};
  std::unique_ptr<std::atomic<bool>[]> done_;  // by job
  SDL_sem* decoded_ = nullptr;                 // one post for each job a helper finishes
  std::vector<SDL_Thread*> helpers_;
};

// A batch with nothing else to do meanwhile.
std::vector<DecodedPicture> decodePictures(std::vector<PictureJob> jobs);

}  // namespace twofold
