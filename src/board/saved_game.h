#pragma once
#include <optional>
#include <string>
#include <vector>

namespace twofold {

// The game in progress on one board as it is kept between runs: the side, the score and every
// number, column by column (numbers[x * side + y], 0 for an empty cell).
struct SavedGame {
  int side = 0;
  int score = 0;
  std::vector<int> numbers;

  // "1 <side> <score> <n0> <n1> ..." (the leading 1 is the layout of the record).
  std::string toText() const;
  // The same into `out`, reusing its storage.
  void writeText(std::string& out) const;
  // The record stored for a board of `side`; nothing, with the reason in `why`, when the text is
  // not one (another side, a count that does not fit, a number that is not a power of two up to
  // `largest`, a negative score, no number at all).
  static std::optional<SavedGame> fromText(const std::string& text, int side, int largest, std::string& why);
};

}  // namespace twofold
