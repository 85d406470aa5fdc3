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
  // Set where a renderer that stretches in software (SDL's linear stretch) draws the picture at
  // exactly this size: the stretched copy is made too, on the decoding thread, as SDL makes it.
  PixelSize stretchTo{0, 0};
};

// The pixels of a picture, ready to upload, or why there are none (`pixels` null, `error` set).
struct DecodedPicture {
  SDL_Surface* pixels = nullptr;
  SDL_Surface* stretched = nullptr;  // at the job's `stretchTo`, when asked for and it differs
  bool opaque = false;
  bool clear = false;  // every pixel wholly transparent: drawing it changes nothing
  std::string error;
};

// Decodes one picture, halved as far as `need` allows. WebP files are decoded by libwebp, which
// is safe on any thread; other formats go through SDL_image (in the format it gives), on the
// calling thread only.
DecodedPicture decodePicture(const PictureJob& job, bool anyThread = false);

// Several pictures decoded at once: the WebP files side by side on helper threads (a big one in
// bands of its rows, which threads take one by one), which start at once, so the caller can do
// other work meanwhile (a first frame rasterises its texts), then `finish` lends this thread too
// and decodes the other formats. Where threads cannot be made (a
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
  // A WebP job for any thread: the whole picture (`rows` < 0), or one band of its rows.
  struct Task {
    size_t job;
    int top;
    int rows;
  };
  struct Banded;

  static int helper(void* batch);
  bool decodeNext();  // false: every task is taken
  void join();

  std::vector<PictureJob> jobs_;
  std::vector<DecodedPicture> results_;
  std::vector<Task> tasks_;                      // in the jobs' order
  std::vector<std::unique_ptr<Banded>> banded_;  // by job; null for a picture decoded whole
  std::atomic<size_t> next_{0};
  std::unique_ptr<std::atomic<bool>[]> done_;  // by job
  SDL_sem* decoded_ = nullptr;                 // one post for each task a helper finishes
  std::vector<SDL_Thread*> helpers_;
};

// A batch with nothing else to do meanwhile.
std::vector<DecodedPicture> decodePictures(std::vector<PictureJob> jobs);

}  // namespace twofold
