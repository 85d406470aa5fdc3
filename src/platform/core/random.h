#pragma once
#include <cstdint>
#include <random>

namespace twofold {

// The game's one random source. Seedable so tests, replays and benchmarks are repeatable.
class Random {
 public:
  explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
  void seed(uint32_t seed) { gen_.seed(seed); }

  // Integer in [min, maxExclusive); returns min when the range is empty.
  int range(int min, int maxExclusive);
  // Float in [min, max], both ends included.
  float range(float min, float max);
  // Float in [0, 1], both ends included.
  float value() { return range(0.0f, 1.0f); }

  std::mt19937& generator() { return gen_; }

 private:
  std::mt19937 gen_;
};

}  // namespace twofold
