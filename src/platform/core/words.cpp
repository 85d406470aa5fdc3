/*
 * Reads words and numbers by moving a cursor over a string_view, with a failure flag that stays
 * set, and splits text into lines. The reader keeps only a view, so the text has to outlive it;
 * the strings it hands out are copies.
 */
#include "platform/core/words.h"

#include <charconv>

namespace twofold {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

void WordReader::skipSpace() {
  while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
}

bool WordReader::read(long long& value) {
  if (failed_) return false;
  skipSpace();
  const char* begin = text_.data() + at_;
  const char* end = text_.data() + text_.size();
  // from_chars takes a minus but not a plus.
  const char* digits = begin < end && *begin == '+' ? begin + 1 : begin;
  // A plus needs a digit after it: "+5" reads as 5, while "+" and "+-5" fail.
  if (digits != begin && (digits == end || *digits == '-')) return failed_ = true, false;
  long long v = 0;
  // Parsing into a local leaves `value` untouched on failure. "12ab" yields 12 and leaves the
  // cursor at "ab".
  auto [stop, ec] = std::from_chars(digits, end, v);
  if (ec != std::errc()) return failed_ = true, false;
  value = v;
  at_ = static_cast<size_t>(stop - text_.data());
  return true;
}

bool WordReader::read(std::string& word) {
  if (failed_) return false;
  skipSpace();
  size_t start = at_;
  while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
  if (at_ == start) return failed_ = true, false;
  word.assign(text_.substr(start, at_ - start));
  return true;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // Skips the newline itself, so "a\n\nb" gives "a", "" and "b", and a final newline adds no
    // empty line.
    start = end + 1;
  }
  return lines;
}

}  // namespace twofold
