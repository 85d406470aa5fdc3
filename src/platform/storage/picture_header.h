#pragma once
#include <filesystem>
#include <optional>

namespace twofold {

// The size a picture file says it has, read from its header without decoding it (PNG, JPEG
// and WebP); empty when the bytes are none of those.
struct PictureSize {
  int width = 0;
  int height = 0;
  long long pixels() const { return static_cast<long long>(width) * height; }
};
std::optional<PictureSize> readPictureSize(const std::filesystem::path& file);

// The largest picture the game accepts: four times the pixels of the biggest one it ships (a
// 1024x1024 board), which leaves a skin pack room for finer art, and no side beyond 4096. A decoded picture takes four
// bytes a pixel, so a small file claiming 16384x16384 pixels would otherwise ask for a gigabyte.
constexpr long long kMaxPicturePixels = 2048LL * 2048LL;
constexpr int kMaxPictureSide = 4096;
inline bool withinPictureCap(const PictureSize& s) {
  return s.width <= kMaxPictureSide && s.height <= kMaxPictureSide && s.pixels() <= kMaxPicturePixels;
}

}  // namespace twofold
