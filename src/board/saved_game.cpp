/*
 * Turns a game in progress into one line of numbers and back. Writing checks nothing; reading
 * checks the header, then the cells, and gives up at the first mismatch with the reason in `why`.
 * A game that comes back therefore fits the caller's board and has at least one number on it.
 */
#include "board/saved_game.h"

#include <charconv>
#include <limits>

#include "platform/core/words.h"

namespace twofold {

namespace {
constexpr int kLayout = 1;

// A power of two has one set bit, which v & (v - 1) clears: 8 & 7 is 0, but 6 & 5 is 4.
bool isTileNumber(long long v, int largest) { return v >= 2 && v <= largest && (v & (v - 1)) == 0; }
}  // namespace

void SavedGame::writeText(std::string& out) const {
  // Written after every move, so it formats in place rather than through temporaries.
  out.clear();
  // A 32-bit int needs at most 11 characters with its sign, so to_chars has room and its error
  // code can go unread.
  char digits[16];
  auto put = [&](int v) {
    auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
  };
  put(kLayout);
  out += ' ';
  put(side);
  out += ' ';
  put(score);
  for (int v : numbers) {
    out += ' ';
    put(v);
  }
}

std::string SavedGame::toText() const {
  std::string out;
  writeText(out);
  return out;
}

std::optional<SavedGame> SavedGame::fromText(const std::string& text, int side, int largest, std::string& why) {
  WordReader in(text);
  long long layout = 0, storedSide = 0, score = 0;
  if (!(in.read(layout) && in.read(storedSide) && in.read(score))) {
    why = "no header";
    return std::nullopt;
  }
  if (layout != kLayout) {
    why = "unknown layout " + std::to_string(layout);
    return std::nullopt;
  }
  if (side <= 0 || storedSide != side) {
    why = "side " + std::to_string(storedSide) + " on a board of " + std::to_string(side);
    return std::nullopt;
  }
  // The score is read as a long long so that a value too large for int is refused here rather than
  // cut short by the cast below.
  if (score < 0 || score > std::numeric_limits<int>::max()) {
    why = "score " + std::to_string(score);
    return std::nullopt;
  }
  SavedGame game;
  game.side = side;
  game.score = static_cast<int>(score);
  const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(side);
  game.numbers.reserve(cells);
  for (long long v = 0; game.numbers.size() < cells && in.read(v);) {
    if (v != 0 && !isTileNumber(v, largest)) {
      why = "cell " + std::to_string(game.numbers.size()) + " holds " + std::to_string(v);
      return std::nullopt;
    }
    game.numbers.push_back(static_cast<int>(v));
  }
  std::string rest;
  // A word left over is as wrong as a missing one: side 4 takes exactly 16 cells. A cell that
  // cannot be read as a number ends the loop early and is reported here too.
  if (game.numbers.size() != cells || in.read(rest)) {
    why = "not " + std::to_string(cells) + " cells";
    return std::nullopt;
  }
  // An empty board could never move again, since only a move that moves a number spawns one.
  bool any = false;
  for (int v : game.numbers) any = any || v != 0;
  if (!any) {
    why = "no number on the board";
    return std::nullopt;
  }
  return game;
}

}  // namespace twofold
