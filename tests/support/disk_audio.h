// What SDL's disk audio driver writes: the mixed output, 32-bit float samples one after another.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace twofold::testing {

// The loudest sample in the driver's file, read whole into `bytes`.
inline float loudestSample(const std::string& bytes) {
  float loudest = 0;
  for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
    float s = 0;
    std::memcpy(&s, bytes.data() + i, sizeof s);
    loudest = std::max(loudest, std::abs(s));
  }
  return loudest;
}

}  // namespace twofold::testing
