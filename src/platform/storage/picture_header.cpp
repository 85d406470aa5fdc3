/*
 * Finds a picture's width and height from the few header bytes that hold them. The first 32 bytes
 * are read once and offered to the PNG parser, then the WebP one; a JPEG keeps its size at no
 * fixed place, so its parser goes on reading from the open file. Each parser passes its raw
 * numbers through one helper, which refuses a zero side and caps large ones, so the conversion to
 * int cannot overflow.
 */
#include "platform/storage/picture_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace twofold {

namespace {

using Bytes = const unsigned char*;

uint32_t be32(Bytes p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t le16(Bytes p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t le24(Bytes p) { return le16(p) | (uint32_t(p[2]) << 16); }
uint32_t le32(Bytes p) { return le24(p) | (uint32_t(p[3]) << 24); }

std::optional<PictureSize> sized(uint32_t w, uint32_t h) {
  // Beyond any int a screen could show: reported as far too big rather than wrapped.
  const uint32_t limit = 1u << 24;
  if (w == 0 || h == 0) return std::nullopt;
  return PictureSize{static_cast<int>(std::min(w, limit)), static_cast<int>(std::min(h, limit))};
}

std::optional<PictureSize> png(Bytes h, size_t n) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The size follows the signature (8 bytes), the chunk length (4) and the type (4), so width
  // starts at 16 and height ends at 23.
  if (n < 24 || std::memcmp(h, signature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
  return sized(be32(h + 16), be32(h + 20));
}

std::optional<PictureSize> webp(Bytes h, size_t n) {
  // 30 bytes reach the last byte that the layouts below read, `data[9]`.
  if (n < 30 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WEBP", 4) != 0) return std::nullopt;
  Bytes chunk = h + 12, data = h + 20;
  if (std::memcmp(chunk, "VP8 ", 4) == 0 && data[3] == 0x9d && data[4] == 0x01 && data[5] == 0x2a)
    return sized(le16(data + 6) & 0x3fff, le16(data + 8) & 0x3fff);
  // Both sides are packed as 14 bits each, stored one less than their value: 1023 means 1024.
  if (std::memcmp(chunk, "VP8L", 4) == 0 && data[0] == 0x2f) {
    uint32_t bits = le32(data + 1);
    return sized((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
  }
  if (std::memcmp(chunk, "VP8X", 4) == 0) return sized(le24(data + 4) + 1, le24(data + 7) + 1);
  return std::nullopt;
}

// Walks the JPEG segments up to the frame header, which carries the size.
std::optional<PictureSize> jpeg(std::FILE* in) {
  auto read = [in](unsigned char* to, size_t n) { return std::fread(to, 1, n, in) == n; };
  // The caller has already read past this point, so go back to just after the two-byte start
  // marker.
  if (std::fseek(in, 2, SEEK_SET) != 0) return std::nullopt;
  // The bound ends the walk on a file made of endless small segments.
  for (int segments = 0; segments < 256; ++segments) {
    unsigned char m[4];
    if (!read(m, 2) || m[0] != 0xff) return std::nullopt;
    while (m[1] == 0xff)  // fill bytes
      if (!read(m + 1, 1)) return std::nullopt;
    if (m[1] == 0xd8 || (m[1] >= 0xd0 && m[1] <= 0xd7) || m[1] == 0x01) continue;  // no length
    if (!read(m + 2, 2)) return std::nullopt;
    uint32_t length = (uint32_t(m[2]) << 8) | m[3];
    // The length counts its own two bytes; anything smaller would make the seek below go
    // backwards.
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the frame range but are not frame headers.
    bool frame = m[1] >= 0xc0 && m[1] <= 0xcf && m[1] != 0xc4 && m[1] != 0xc8 && m[1] != 0xcc;
    if (frame) {
      unsigned char f[5];
      if (length < 7 || !read(f, 5)) return std::nullopt;
      // `f[0]` is the sample precision; height comes before width.
      return sized((uint32_t(f[3]) << 8) | f[4], (uint32_t(f[1]) << 8) | f[2]);
    }
    if (std::fseek(in, static_cast<long>(length) - 2, SEEK_CUR) != 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  unsigned char h[32] = {};
  size_t n = std::fread(h, 1, sizeof h, in);
  std::optional<PictureSize> s = png(h, n);
  if (!s) s = webp(h, n);
  if (!s && n >= 3 && h[0] == 0xff && h[1] == 0xd8 && h[2] == 0xff) s = jpeg(in);
  std::fclose(in);
  return s;
}

}  // namespace twofold
