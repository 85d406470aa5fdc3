// Picture sizes read from file headers, without decoding: the pixel cap depends on them.
#include "platform/storage/picture_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace twofold {
namespace {

namespace fs = std::filesystem;

fs::path writeBytes(const std::string& name, const std::string& bytes) {
  fs::path f = fs::temp_directory_path() / ("twofold-header-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
  return f;
}

TEST(PictureHeader, ReadsTheSizeOfEveryFormatTheGameShips) {
  const fs::path res = TWOFOLD_RESOURCES;
  struct Case {
    fs::path file;
    int w, h;
  };
  const Case cases[] = {
      {res / "Backgrounds" / "bg_0.webp", 540, 960},  // lossy
      {res / "Skin_0" / "image_1.webp", 256, 256},    // lossy with alpha
      {res / "UI" / "icon_back.webp", 128, 128},      // lossless
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    auto s = readPictureSize(c.file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
  }
}

TEST(PictureHeader, FindsTheJpegFrameAfterOtherSegments) {
  // SOI, an APP0 segment of 16 bytes, then a baseline frame header of 3000 x 700 (height first).
  std::string jpeg = "\xff\xd8\xff\xe0";
  jpeg += std::string("\x00\x10", 2) + "JFIF" + std::string(10, '\0');
  jpeg += std::string("\xff\xc0\x00\x11\x08\x02\xbc\x0b\xb8", 9) + std::string(12, '\0');
  auto s = readPictureSize(writeBytes("a.jpg", jpeg));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 3000);
  EXPECT_EQ(s->height, 700);
  EXPECT_FALSE(readPictureSize(writeBytes("cut.jpg", jpeg.substr(0, 24)))) << "a header cut short";
}

TEST(PictureHeader, RefusesWhatIsNoPicture) {
  for (const char* bytes : {"", "GIF89a not really", "RIFF\x10\0\0\0WAVEfmt ", "\x89PNG\r\n\x1a\n"}) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(readPictureSize(writeBytes("bad", bytes)));
  }
  EXPECT_FALSE(readPictureSize("/no/such/picture.webp"));
}

TEST(PictureHeader, TheCapLetsTheBiggestShippedPictureThroughAndNoGiant) {
  EXPECT_TRUE(withinPictureCap({1080, 1920}));
  EXPECT_TRUE(withinPictureCap({2048, 2048}));
  EXPECT_FALSE(withinPictureCap({2049, 2048}));
  EXPECT_FALSE(withinPictureCap({16384, 16384}));
  EXPECT_FALSE(withinPictureCap({4097, 16}));  // thin, but wider than any texture may be
}

}  // namespace
}  // namespace twofold
