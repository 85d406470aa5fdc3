#pragma once
#include <charconv>
#include <string_view>

namespace twofold {

// A whole text read as a 32-bit decimal integer: an optional sign, then digits and nothing
// else. Out of range or anything extra is not a number.
inline bool parseInt32(std::string_view text, int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// The number, or 0 for a missing or non-numeric text.
inline int parseIntOrZero(std::string_view text) {
  int value = 0;
  return parseInt32(text, value) ? value : 0;
}

}  // namespace twofold
