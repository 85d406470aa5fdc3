#include "access/words.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace twofold::words {

namespace {

std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

int sideOf(const Rows& rows) { return static_cast<int>(rows.size()); }

std::string value(int v) { return v == 0 ? "empty" : number(v); }

// "2, empty, 4, empty"; a line with nothing on it is said as one word.
std::string line(const std::vector<int>& cells, const std::string& name) {
  if (std::all_of(cells.begin(), cells.end(), [](int v) { return v == 0; })) return name + " empty.";
  std::vector<std::string> parts;
  for (int v : cells) parts.push_back(value(v));
  return name + ": " + joined(parts) + ".";
}

}  // namespace

std::string number(int value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string count(int value) {
  static const char* const kWords[] = {"no",    "one",   "two",  "three", "four",   "five",  "six",
                                       "seven", "eight", "nine", "ten",   "eleven", "twelve"};
  return value >= 0 && value <= 12 ? kWords[value] : number(value);
}

std::string cell(int row, int column) { return "row " + std::to_string(row) + ", column " + std::to_string(column); }

const char* directionName(MoveReport::Direction direction) {
  switch (direction) {
    case MoveReport::Direction::Left: return "Left";
    case MoveReport::Direction::Right: return "Right";
    case MoveReport::Direction::Up: return "Up";
    case MoveReport::Direction::Down: return "Down";
  }
  return "";
}

std::string move(const MoveReport& report, int side) {
  std::string dir = directionName(report.direction);
  if (!report.moved) {
    for (char& c : dir) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "Nothing moves " + dir + ".";
  }
  std::string out = dir + ".";
  if (!report.merges.empty()) {
    // The biggest number made is the news; equal merges are said once, with how often.
    std::map<int, int, std::greater<int>> made;
    for (int v : report.merges) ++made[v];
    std::vector<std::string> parts;
    for (const auto& [v, times] : made) {
      std::string part = "two " + number(v / 2) + "s make " + number(v);
      if (times == 2) part += ", twice";
      if (times > 2) part += ", " + count(times) + " times";
      parts.push_back(part);
    }
    std::string merges;
    for (const std::string& p : parts) merges += (merges.empty() ? "" : "; ") + p;
    out += " " + capitalised(merges) + ".";
  }
  if (report.spawnX >= 0 && report.spawnY >= 0)
    out += " New " + number(report.spawnNumber) + " in " + cell(side - report.spawnY, report.spawnX + 1) + ".";
  out += " Score " + number(report.score) + ".";
  return out;
}

std::string gameOver(int score, bool newBest, int best) {
  if (best < 0) return "Game over, " + number(score) + " points.";
  if (newBest) return "Game over, " + number(score) + " points, a new best.";
  return "Game over, " + number(score) + " points. Best " + number(best) + ".";
}

std::string continued(int removed, int score) {
  std::string out = "Continue: ";
  out += removed == 1 ? "one number taken off." : count(removed) + " numbers taken off.";
  return out + " Score " + number(score) + ".";
}

std::string opening(const Rows& rows, int score) {
  const int n = sideOf(rows);
  const std::string size = std::to_string(n) + " by " + std::to_string(n);
  std::vector<std::string> numbers;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (rows[r][c] != 0) numbers.push_back(number(rows[r][c]) + " in " + cell(r + 1, c + 1));
  if (score == 0 && numbers.size() <= 2) {
    std::string out = "New game, " + size + ".";
    std::string list;
    for (const std::string& p : numbers) list += (list.empty() ? "" : "; ") + p;
    if (!list.empty()) out += " " + list + ".";
    return out;
  }
  return "Game on, " + size + ", score " + number(score) + ".";
}

std::string board(const Rows& rows) {
  std::string out;
  for (int r = 0; r < sideOf(rows); ++r)
    out += (out.empty() ? "" : " ") + line(rows[r], "Row " + std::to_string(r + 1));
  return out;
}

std::string row(const Rows& rows, int r) {
  if (r < 1 || r > sideOf(rows)) return noSuchLine("row", std::to_string(r), sideOf(rows));
  return line(rows[r - 1], "Row " + std::to_string(r));
}

std::string column(const Rows& rows, int c) {
  if (c < 1 || c > sideOf(rows)) return noSuchLine("column", std::to_string(c), sideOf(rows));
  std::vector<int> cells;
  for (const auto& r : rows) cells.push_back(r[c - 1]);
  return line(cells, "Column " + std::to_string(c));
}

std::string score(int score, int best) {
  if (best < 0) return "Score " + number(score) + ".";
  return "Score " + number(score) + ", best " + number(best) + ".";
}

std::string freeCells(const Rows& rows) {
  int free = 0;
  for (const auto& r : rows) free += static_cast<int>(std::count(r.begin(), r.end(), 0));
  if (free == 0) return "No free cells.";
  return number(free) + (free == 1 ? " free cell." : " free cells.");
}

std::string noSuchLine(const char* what, const std::string& argument, int side) {
  return "No " + std::string(what) + " " + argument + ": the board has " + std::to_string(side) + ".";
}

std::string menuShown(bool shown) { return shown ? "Menu open." : "Menu closed."; }

}  // namespace twofold::words
