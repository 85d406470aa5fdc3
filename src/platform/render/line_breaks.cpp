#include "platform/render/line_breaks.h"

#include <string>
#include <string_view>

namespace twofold {

char32_t nextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++at;
    return 0xFFFD;
  }
  at += length;
  return c;
}

bool isBreakingSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == 0x3000; }

namespace {

bool in(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

// Scripts written without spaces, where a line may end between two characters.
bool breaksAnywhere(char32_t c) {
  return in(c, 0x2E80, 0x2FDF) ||  // radicals
         in(c, 0x3000, 0x303F) ||  // CJK marks
         in(c, 0x3040, 0x30FF) ||  // kana
         in(c, 0x31F0, 0x31FF) ||  // small katakana
         in(c, 0x3400, 0x4DBF) ||  // ideographs
         in(c, 0x4E00, 0x9FFF) ||  //
         in(c, 0xF900, 0xFAFF) ||  //
         in(c, 0xFF01, 0xFF60) ||  // full-width forms
         in(c, 0x20000, 0x3FFFF);  //
}

// Marks that close what comes before them, and small kana, which lean on the syllable before:
// never the first of a line.
constexpr std::u32string_view kClosing =
    U",.!?:;)]}%\u00BB\u203A\u2019\u201D\u2026\u2025"
    U"\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301F\u303B\u30FB\u30FC"
    U"\u309D\u309E\u30FD\u30FE\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
    U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
// Marks that open what follows them: never the last of a line.
constexpr std::u32string_view kOpening =
    U"([{\u00AB\u2039\u2018\u201A\u201C\u201E\u00BF\u00A1"
    U"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D\uFF08\uFF3B\uFF5B";

bool closing(char32_t c) { return kClosing.find(c) != std::u32string_view::npos || in(c, 0x31F0, 0x31FF); }
bool opening(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }

bool digit(char32_t c) { return in(c, '0', '9') || in(c, 0xFF10, 0xFF19); }

// Letters of the scripts a hyphen joins words in (not digits, marks or blanks).
bool letter(char32_t c) {
  if (c < 0x80) return in(c, 'a', 'z') || in(c, 'A', 'Z');
  return !breaksAnywhere(c) && !isBreakingSpace(c) && !closing(c) && !opening(c) && !in(c, 0x2000, 0x206F) &&
         c != 0x00A0 && c != 0xFFFD;
}

}  // namespace

std::vector<size_t> lineBreaks(std::string_view text) {
  std::vector<size_t> out;
  char32_t before = 0;   // the code point before `prev`
  char32_t prev = 0;     // the code point ending at `at`
  char32_t lastInk = 0;  // the last one before the blanks, if `prev` is a blank
  for (size_t at = 0; at < text.size();) {
    const size_t here = at;
    const char32_t c = nextCodePoint(text, at);
    if (here > 0 && !isBreakingSpace(c)) {
      bool may = false;
      if (isBreakingSpace(prev))
        may = lastInk != 0 && !opening(lastInk) && !closing(c);
      else if ((prev == '-' || prev == 0x2010) && letter(before) && letter(c))
        may = true;
      else if ((breaksAnywhere(prev) || breaksAnywhere(c)) && !closing(c) && !opening(prev) &&
               !(digit(prev) || digit(c)))
        may = true;
      if (may) out.push_back(here);
    }
    if (!isBreakingSpace(c)) lastInk = c;
    before = prev;
    prev = c;
  }
  return out;
}

namespace {

size_t nextChar(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// `to` with the blanks before it dropped (never past `from`).
size_t inkEnd(const std::string& text, size_t from, size_t to) {
  while (to > from) {
    size_t lead = to - 1;
    while (lead > from && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    size_t at = lead;
    if (!isBreakingSpace(nextCodePoint(text, at)) || at != to) break;
    to = lead;
  }
  return to;
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, int limit, int widest, size_t maxLines,
                                  const std::function<int(size_t, size_t)>& widthOf) {
  std::vector<std::string> lines;
  // No character is narrower than a pixel, so a piece longer than this many bytes cannot fit
  // and is not measured at all.
  const size_t longest = 4 * static_cast<size_t>(limit) + 4;
  const size_t longestPicture = 4 * static_cast<size_t>(widest) + 4;
  size_t p = 0;
  while (lines.size() < maxLines) {
    const size_t newline = text.find('\n', p);
    const size_t end = newline == std::string::npos ? text.size() : newline;
    std::vector<size_t> breaks = lineBreaks(std::string_view(text).substr(p, end - p));
    for (size_t& b : breaks) b += p;
    breaks.push_back(end);
    size_t start = p;
    size_t next = 0;  // the first break after `start`
    bool first = true;
    do {
      if (!first)
        while (start < end) {
          size_t at = start;
          if (!isBreakingSpace(nextCodePoint(text, at))) break;
          start = at;
        }
      first = false;
      while (next < breaks.size() && breaks[next] <= start) ++next;
      size_t lineEnd = start;
      for (size_t k = next; k < breaks.size(); ++k) {
        const size_t shown = inkEnd(text, start, breaks[k]);
        if (shown - start > longest || widthOf(start, shown) > limit) break;
        lineEnd = breaks[k];
      }
      if (lineEnd == start && start < end) {
        // Not one whole word fits: the word alone, unless even a picture cannot hold it.
        lineEnd = next < breaks.size() ? breaks[next] : end;
        const size_t shown = inkEnd(text, start, lineEnd);
        if (shown - start > longestPicture || widthOf(start, shown) > widest) {
          std::vector<size_t> cuts;
          for (size_t c = nextChar(text, start); c <= shown && c - start <= longestPicture; c = nextChar(text, c))
            cuts.push_back(c);
          size_t lo = 0, hi = cuts.size();  // cuts[lo - 1] fits; cuts[hi] does not
          while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (widthOf(start, cuts[mid]) <= widest)
              lo = mid + 1;
            else
              hi = mid;
          }
          lineEnd = cuts.empty() ? nextChar(text, start) : cuts[lo == 0 ? 0 : lo - 1];
        }
      }
      const size_t shown = inkEnd(text, start, lineEnd);
      lines.push_back(text.substr(start, shown - start));
      start = lineEnd;
    } while (start < end && lines.size() < maxLines);
    if (newline == std::string::npos) break;
    p = newline + 1;
  }
  return lines;
}

}  // namespace twofold
