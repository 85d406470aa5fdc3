/*
 * Reads a whole file into memory, tells PNG, WebP and JPEG apart by their opening bytes, and hands
 * the bytes to the test for that format. Only a PNG has its content checked, chunk by chunk; a
 * WebP is measured against its stated size and a JPEG by its last two bytes. Nothing is decoded,
 * and `why` is written only on failure.
 */
#include "platform/storage/picture_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace twofold {

namespace {

const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // CRC-32 as PNG uses it, lowest bit first, so bits leave to the right.
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t crcOf(const unsigned char* data, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = crcTable()[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t littleEndian(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool pngIsWhole(const std::vector<unsigned char>& bytes, std::string& why) {
  bool sawData = false;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t length = bigEndian(&bytes[at]);
    // The loop condition keeps this subtraction from wrapping. The 12 covers the length, type and
    // checksum fields: in a 40-byte file with `at` at 8, a length up to 20 fits.
    if (length > bytes.size() - at - 12) break;  // runs past the end: cut short
    const unsigned char* type = &bytes[at + 4];
    // The checksum covers the type and the data but not the length field, hence the 4 extra bytes.
    if (crcOf(type, length + 4) != bigEndian(type + 4 + length)) {
      why = "a chunk's checksum is wrong";
      return false;
    }
    if (std::equal(type, type + 4, "IDAT")) sawData = true;
    if (std::equal(type, type + 4, "IEND")) {
      // An end chunk with no image data before it is reported as cut short.
      if (sawData) return true;
      break;
    }
    // A first chunk of 13 data bytes moves `at` from 8 to 33.
    at += 12 + length;
  }
  why = "it is cut short";
  return false;
}

}  // namespace

bool pictureIsWhole(const std::filesystem::path& file, std::string& why) {
  // One read of the whole file: byte by byte through a stream iterator cost more than decoding.
  std::vector<unsigned char> bytes;
  bool read = true;  // a file that will not open reads as empty, and is then no picture
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    // A failed seek or tell gives -1, which must be caught before the cast to size_t makes it
    // huge.
    long size = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
    read = size >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    if (read) {
      bytes.resize(static_cast<size_t>(size));
      read = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    }
    std::fclose(in);
  }
  if (!read) {
    why = "it cannot be read";
    return false;
  }
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin())) return pngIsWhole(bytes, why);
  if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
      std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP")) {
    // The RIFF size counts every byte after its own field.
    if (bytes.size() - 8 >= littleEndian(&bytes[4])) return true;
    why = "it is cut short";
    return false;
  }
  if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    if (bytes[bytes.size() - 2] == 0xFF && bytes[bytes.size() - 1] == 0xD9) return true;
    why = "it is cut short";
    return false;
  }
  why = "it is not a PNG, JPEG or WebP file";
  return false;
}

}  // namespace twofold
