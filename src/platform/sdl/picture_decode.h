#pragma once
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace twofold {

using PixelSize = std::pair<int, int>;

// Halvings of `full` that still cover `need`, give or take the last 5 per cent, which no eye
// tells from a one-to-one copy.
int halvingsFor(PixelSize full, PixelSize need);

// Half the size, each byte the average of its 2x2 block (a box filter), in the picture's own
// format (3 or 4 bytes a pixel). Null for any other format or a picture under 2x2.
SDL_Surface* halve(SDL_Surface* s);

// One picture file to turn into pixels, and how big it is shown, so it is decoded no finer than
// it needs to be.
struct PictureJob {
  std::string path;
  PixelSize need;
};

// The pixels of a picture, ready to upload, or why there are none (`pixels` null, `error` set).
struct DecodedPicture {
  SDL_Surface* pixels = nullptr;
  bool opaque = false;
  std::string error;
};

// Decodes one picture, halved as far as `need` allows. WebP files are decoded by libwebp, which
// is safe on any thread; other formats go through SDL_image, on the calling thread only.
DecodedPicture decodePicture(const PictureJob& job, bool anyThread = false);

// Decodes several pictures, the WebP files side by side on worker threads where the platform
// has them (a first frame's pictures are decoded in the time of the largest), the rest here.
// The results come back in the order of `jobs`.
std::vector<DecodedPicture> decodePictures(const std::vector<PictureJob>& jobs);

}  // namespace twofold
