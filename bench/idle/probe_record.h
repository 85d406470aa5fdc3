// What the present probe shares with the measuring program: one small mapped file.
#pragma once
#include <atomic>

struct ProbeRecord {
  std::atomic<long long> presents;
  std::atomic<long long> firstPresentNs;  // CLOCK_MONOTONIC; 0 until the first present
};
static_assert(std::atomic<long long>::is_always_lock_free, "the record is shared between processes");
