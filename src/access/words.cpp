/*
 * Builds the sentences spoken about a board from plain cell rows and move reports, with no access
 * to the engine or the board objects. Text passes through the catalog as whole patterns with named
 * placeholders, so a translation can reorder the parts. Small helpers word a value, a line or a
 * cell, and the public functions assemble them. Rows and columns are numbered from 1 in speech but
 * from 0 in the vectors.
 */
#include "access/words.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/lang/catalog.h"

namespace twofold::words {

namespace {

std::string capitalised(std::string s) {
  // toupper is undefined for negative values, hence the cast to unsigned char. The first byte
  // alone is touched.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  // The separator goes before a part once out has text, so none leads or trails.
  for (const std::string& p : parts) out += (out.empty() ? "" : trc("list", ", ")) + p;
  return out;
}

int sideOf(const Rows& rows) { return static_cast<int>(rows.size()); }

std::string value(int v) { return v == 0 ? trc("cell", "empty") : number(v); }

// "2, empty, 4, empty"; a line with nothing on it is said as one word.
std::string line(const std::vector<int>& cells, const std::string& name) {
  // Row 2 of zeros becomes "Row 2 empty." rather than a list repeating the word.
  if (std::all_of(cells.begin(), cells.end(), [](int v) { return v == 0; }))
    return fill(tr("{line} empty."), {{"line", name}});
  std::vector<std::string> parts;
  for (int v : cells) parts.push_back(value(v));
  return fill(tr("{line}: {cells}."), {{"line", name}, {"cells", joined(parts)}});
}

}  // namespace

std::string number(int value) { return lang::spokenNumber(value); }

std::string count(int value) {
  // The table holds the source words, and tr translates the chosen one at the call. A word's index
  // must equal its value.
  static const char* const kWords[] = {N_("no"),   N_("one"),    N_("two"),   N_("three"), N_("four"),
                                       N_("five"), N_("six"),    N_("seven"), N_("eight"), N_("nine"),
                                       N_("ten"),  N_("eleven"), N_("twelve")};
  // 3 gives "three"; 13 and negative values fall through to number, which also keeps the index
  // inside the table.
  return value >= 0 && value <= 12 ? tr(kWords[value]) : number(value);
}

std::string cell(int row, int column) {
  return fill(tr("row {row}, column {column}"), {{"row", std::to_string(row)}, {"column", std::to_string(column)}});
}

const char* directionName(MoveReport::Direction direction) {
  switch (direction) {
    case MoveReport::Direction::Left: return "Left";
    case MoveReport::Direction::Right: return "Right";
    case MoveReport::Direction::Up: return "Up";
    case MoveReport::Direction::Down: return "Down";
  }
  // Reached for a value outside the enumeration, so the result is never null.
  return "";
}

std::string move(const MoveReport& report, int side) {
  using D = MoveReport::Direction;
  const D d = report.direction;
  // A move that changed nothing ends here, with no merges, new number or score in the sentence.
  if (!report.moved) {
    return d == D::Left    ? tr("Nothing moves left.")
           : d == D::Right ? tr("Nothing moves right.")
           : d == D::Up    ? tr("Nothing moves up.")
                           : tr("Nothing moves down.");
  }
  std::string out = d == D::Left ? tr("Left.") : d == D::Right ? tr("Right.") : d == D::Up ? tr("Up.") : tr("Down.");
  if (!report.merges.empty()) {
    // The biggest number made is the news; equal merges are said once, with how often.
    std::map<int, int, std::greater<int>> made;
    // Merges hold the numbers made, not the ones joined. {4, 8, 4} becomes 8 once and 4 twice,
    // with the largest first because of the map's ordering.
    for (int v : report.merges) ++made[v];
    std::vector<std::string> parts;
    for (const auto& [v, times] : made) {
      // A merge joins two equal numbers, so each was half of the result: v = 8 reads as "two 4s
      // make 8".
      std::string part = fill(tr("two {number}s make {sum}"), {{"number", number(v / 2)}, {"sum", number(v)}});
      // Once adds nothing, two adds ", twice", and three adds ", three times".
      if (times == 2) part += tr(", twice");
      if (times > 2) part += fill(trn(", {count} time", ", {count} times", times), {{"count", count(times)}});
      parts.push_back(part);
    }
    std::string merges;
    for (const std::string& p : parts) merges += (merges.empty() ? "" : trc("list", "; ")) + p;
    // Capitalised after joining, so the first merge alone gets the capital: "Two 4s make 8; two 2s
    // make 4, twice."
    out += " " + fill(tr("{merges}."), {{"merges", capitalised(merges)}});
  }
  // A negative coordinate means no new number to report. spawnY counts from the bottom: on side 4,
  // x = 0 and y = 1 are row 3, column 1.
  if (report.spawnX >= 0 && report.spawnY >= 0)
    out += " " + fill(tr("New {number} in {cell}."), {{"number", number(report.spawnNumber)},
                                                      {"cell", cell(side - report.spawnY, report.spawnX + 1)}});
  out += " " + fill(tr("Score {score}."), {{"score", number(report.score)}});
  return out;
}

std::string gameOver(int score, bool newBest, int best) {
  // English says "points" even for one (as the score badge does); the other forms are the
  // translations' own.
  const std::string points = number(score);
  // Tested before newBest, so a board without a table never claims a new best.
  if (best < 0)
    return fill(trn("Game over, {score} points.", "Game over, {score} points.", score), {{"score", points}});
  if (newBest)
    return fill(trn("Game over, {score} points, a new best.", "Game over, {score} points, a new best.", score),
                {{"score", points}});
  return fill(trn("Game over, {score} points. Best {best}.", "Game over, {score} points. Best {best}.", score),
              {{"score", points}, {"best", number(best)}});
}

std::string continued(int removed, int score) {
  // The number removed picks the singular or plural form, and the singular pattern has no {count}
  // to fill.
  std::string out = fill(trn("Continue: one number taken off.", "Continue: {count} numbers taken off.", removed),
                         {{"count", count(removed)}});
  return out + " " + fill(tr("Score {score}."), {{"score", number(score)}});
}

std::string opening(const Rows& rows, int score) {
  const int n = sideOf(rows);
  const std::string size = fill(tr("{side} by {side}"), {{"side", std::to_string(n)}});
  std::vector<std::string> numbers;
  // Goes row by row from the top left, which sets the order in which the numbers are named.
  // Indexing by n on both axes requires a square board.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (rows[r][c] != 0)
        numbers.push_back(
            fill(tr("{number} in {cell}"), {{"number", number(rows[r][c])}, {"cell", cell(r + 1, c + 1)}}));
  // A new game is recognised by its contents: score 0 and at most two numbers. Score 0 with three
  // numbers, after moves without a merge, is announced as a game going on.
  if (score == 0 && numbers.size() <= 2) {
    std::string out = fill(tr("New game, {size}."), {{"size", size}});
    std::string list;
    for (const std::string& p : numbers) list += (list.empty() ? "" : trc("list", "; ")) + p;
    if (!list.empty()) out += " " + fill(tr("{numbers}."), {{"numbers", list}});
    return out;
  }
  return fill(tr("Game on, {size}, score {score}."), {{"size", size}, {"score", number(score)}});
}

std::string board(const Rows& rows) {
  std::string out;
  // Each row becomes a full sentence, separated by a space; no rows give an empty string.
  for (int r = 0; r < sideOf(rows); ++r)
    out += (out.empty() ? "" : " ") + line(rows[r], fill(tr("Row {row}"), {{"row", std::to_string(r + 1)}}));
  return out;
}

std::string row(const Rows& rows, int r) {
  // The check comes before the r - 1 index below, so a number off the board gets a spoken answer
  // instead of a read outside the vector.
  if (r < 1 || r > sideOf(rows)) return noSuchLine("row", std::to_string(r), sideOf(rows));
  return line(rows[r - 1], fill(tr("Row {row}"), {{"row", std::to_string(r)}}));
}

std::string column(const Rows& rows, int c) {
  // The number of rows serves as the limit for columns too, so rows must be at least that long.
  if (c < 1 || c > sideOf(rows)) return noSuchLine("column", std::to_string(c), sideOf(rows));
  std::vector<int> cells;
  for (const auto& r : rows) cells.push_back(r[c - 1]);
  return line(cells, fill(tr("Column {column}"), {{"column", std::to_string(c)}}));
}

std::string score(int score, int best) {
  if (best < 0) return fill(tr("Score {score}."), {{"score", number(score)}});
  return fill(tr("Score {score}, best {best}."), {{"score", number(score)}, {"best", number(best)}});
}

std::string freeCells(const Rows& rows) {
  int free = 0;
  // Zero marks a free cell, so counting zeros is enough.
  for (const auto& r : rows) free += static_cast<int>(std::count(r.begin(), r.end(), 0));
  if (free == 0) return tr("No free cells.");
  return fill(trn("{count} free cell.", "{count} free cells.", free), {{"count", number(free)}});
}

std::string noSuchLine(const char* what, const std::string& argument, int side) {
  // The comparison is by text: exactly "row" picks the row sentence, and another value picks the
  // column one. The argument stays a string because it may not be a number: "abc" on side 4 gives
  // "No row abc: the board has 4."
  const bool row = std::string_view(what) == "row";
  return fill(row ? tr("No row {number}: the board has {side}.") : tr("No column {number}: the board has {side}."),
              {{"number", argument}, {"side", std::to_string(side)}});
}

std::string menuShown(bool shown) { return shown ? tr("Menu open.") : tr("Menu closed."); }

}  // namespace twofold::words
