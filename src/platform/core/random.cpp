#include "platform/core/random.h"

namespace twofold {

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
  return dist(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // Draw on a 2^24 lattice that includes both ends, as an inclusive float range should.
  constexpr uint32_t steps = 1u << 24;
  uint32_t k = std::uniform_int_distribution<uint32_t>(0, steps)(gen_);
  float t = static_cast<float>(k) / static_cast<float>(steps);
  return min + (max - min) * t;
}

}  // namespace twofold
