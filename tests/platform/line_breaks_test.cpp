// Where lines may end in each script, and wrapping that keeps words whole and code points intact.
#include "platform/render/line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace twofold {
namespace {

// The text with '|' where a line may end.
std::string marked(const std::string& text) {
  std::string out;
  size_t from = 0;
  for (size_t b : lineBreaks(text)) {
    out += text.substr(from, b - from) + "|";
    from = b;
  }
  return out + text.substr(from);
}

TEST(LineBreaks, WordsBreakAtBlanksAndHyphensCjkBetweenCharactersButNotBeforeClosingMarks) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"New game", "New |game"},
      {"  two  blanks", "  two  |blanks"},  // never before the first word
      {"Spiel-Optionen", "Spiel-|Optionen"},
      {"-5 Punkte", "-5 |Punkte"},        // a minus is no hyphen
      {"Score : 10 !", "Score : |10 !"},  // French spacing keeps the mark with its word
      {"« Jouer » maintenant", "« Jouer » |maintenant"},
      {"Новая игра", "Новая |игра"},
      {"Νέο παιχνίδι", "Νέο |παιχνίδι"},
      {"최고 점수", "최고 |점수"},                    // Korean is written in words
      {"オプション設定。", "オ|プ|ショ|ン|設|定。"},  // not before small kana or 。
      {"「ゲーム」を選ぶ", "「ゲー|ム」|を|選|ぶ"},   // nor after 「, nor before ー or 」
      {"最高分：1024", "最|高|分：1024"},
      {"10分", "10分"},  // a number stays with its counter
      {"スコア 1,024", "ス|コ|ア |1,024"},
  };
  for (const auto& c : cases) EXPECT_EQ(marked(c.text), c.expected) << c.text;
}

TEST(LineBreaks, MalformedBytesReadAsReplacementOneByteEach) {
  const struct {
    std::string bytes;
    char32_t first;
    size_t length;
  } cases[] = {
      {"é", 0xE9, 2},
      {"界", 0x754C, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC0\xAF", 0xFFFD, 1},      // overlong
      {"\xED\xA0\x80", 0xFFFD, 1},  // a surrogate
      {"\xE7\x95", 0xFFFD, 1},      // cut short
      {"\x80x", 0xFFFD, 1},
  };
  for (const auto& c : cases) {
    size_t at = 0;
    EXPECT_EQ(nextCodePoint(c.bytes, at), c.first) << c.bytes;
    EXPECT_EQ(at, c.length) << c.bytes;
  }
  // Every offset lies between two code points as they are read, even in broken text.
  const std::string broken = "ab\xE7\x95 \xE7\x95\x8C\xE7\x95\x8C \x80z";
  std::vector<size_t> between;
  for (size_t at = 0; at < broken.size(); between.push_back(at)) nextCodePoint(broken, at);
  const std::vector<size_t> breaks = lineBreaks(broken);
  EXPECT_EQ(breaks, (std::vector<size_t>{5, 8, 12}));
  for (size_t b : breaks) EXPECT_NE(std::find(between.begin(), between.end(), b), between.end()) << b;
}

// Every code point 10 pixels wide.
std::vector<std::string> wrap(const std::string& text, int limit, int widest = 8192) {
  auto width = [&](size_t from, size_t to) {
    int w = 0;
    for (size_t at = from; at < to;) {
      nextCodePoint(text, at);
      w += 10;
    }
    return w;
  };
  return wrapText(text, limit, widest, 100, width);
}

TEST(WrapText, WholeWordsPerLineAWordTooWideAloneStaysWhole) {
  const struct {
    const char* text;
    int limit;
    std::vector<std::string> lines;
  } cases[] = {
      {"Neues Spiel starten", 120, {"Neues Spiel", "starten"}},
      {"Bestenliste", 60, {"Bestenliste"}},  // shrunk when drawn, never cut
      {"Einstellungen zurücksetzen", 60, {"Einstellungen", "zurücksetzen"}},
      {"Начать новую игру", 100, {"Начать", "новую игру"}},
      {"Spiel-Optionen", 80, {"Spiel-", "Optionen"}},
      {"ゲームを始める。", 30, {"ゲーム", "を始め", "る。"}},
      {"「ゲーム」", 20, {"「ゲー", "ム」"}},
      {"第一行\n第二行", 200, {"第一行", "第二行"}},
      {"a  \n\nb", 200, {"a", "", "b"}},
      {"", 100, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.limit), c.lines) << c.text;
}

TEST(WrapText, OnlyAWordWiderThanAnyPictureIsCutAndNeverInsideACodePoint) {
  const std::string word = "ЁЁЁЁЁЁЁЁЁЁ";  // 100 pixels, two bytes a letter
  const std::vector<std::string> lines = wrap(word, 30, 40);
  EXPECT_EQ(lines, (std::vector<std::string>{"ЁЁЁЁ", "ЁЁЁЁ", "ЁЁ"}));
}

}  // namespace
}  // namespace twofold
