// Pictures decoded side by side come out exactly as decoded one at a time, in order, with a
// reason for each one that cannot be.
#include "platform/sdl/picture_decode.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace twofold {
namespace {

namespace fs = std::filesystem;

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0)
      return false;
  return true;
}

TEST(PictureDecode, ABatchMatchesOneAtATimeInOrder) {
  const fs::path res = TWOFOLD_RESOURCES;
  const fs::path dir = fs::temp_directory_path() / ("twofold-decode-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A WebP cut off halfway: its header still reads, its picture data does not.
  {
    std::ifstream in(res / "UI" / "logo.webp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.webp", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const std::vector<PictureJob> jobs = {
      {(res / "Backgrounds" / "bg_0.webp").string(), {270, 480}},           // opaque, decoded shrunk
      {(res / "Boards" / "Skin_0" / "board_8.webp").string(), {512, 512}},  // big, with alpha, shrunk
      {(res / "Tiles" / "tile_2.webp").string(), {64, 64}},                 // halved twice
      {(res / "UI" / "logo.webp").string(), {900, 300}},                    // whole
      {(dir / "cut.webp").string(), {100, 100}},
      {(dir / "gone.webp").string(), {100, 100}},
  };
  std::vector<DecodedPicture> batch = decodePictures(jobs);
  ASSERT_EQ(batch.size(), jobs.size());
  const int sides[][2] = {{270, 480}, {512, 512}, {64, 64}, {900, 300}};
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(jobs[i].path);
    DecodedPicture alone = decodePicture(jobs[i]);
    if (i < 4) {
      ASSERT_NE(batch[i].pixels, nullptr) << batch[i].error;
      ASSERT_NE(alone.pixels, nullptr);
      EXPECT_EQ(batch[i].pixels->w, sides[i][0]);
      EXPECT_EQ(batch[i].pixels->h, sides[i][1]);
      EXPECT_TRUE(samePixels(batch[i].pixels, alone.pixels));
      EXPECT_EQ(batch[i].opaque, i == 0);
    } else {
      EXPECT_EQ(batch[i].pixels, nullptr);
      EXPECT_FALSE(batch[i].error.empty());
      EXPECT_EQ(batch[i].error, alone.error);
    }
    SDL_FreeSurface(batch[i].pixels);
    SDL_FreeSurface(alone.pixels);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace twofold
