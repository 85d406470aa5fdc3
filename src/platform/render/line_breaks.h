#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace twofold {

// The code point at `at` in UTF-8 text, moving `at` past it. A byte that does not start a
// well-formed sequence reads as U+FFFD and moves one byte, so no caller ever cuts a sequence.
char32_t nextCodePoint(std::string_view text, size_t& at);

// Blanks a line may end on; they are dropped where a line breaks.
bool isBreakingSpace(char32_t c);

// Where a line of `text` may end (byte offsets, ascending, each on a code point boundary, the
// end of the text never among them). At an offset the next line starts; blanks before it are
// dropped from the line that ends there, and a following line starts after its own blanks.
// Words break only at blanks or after a hyphen between letters; text in Chinese or Japanese
// may break between any two characters, except before closing marks (。、」) and small kana,
// and after opening ones (「). Korean, written with spaces, breaks between words. Nothing here
// reads direction: an offset is where a line ends in reading order, whichever way it is drawn.
std::vector<size_t> lineBreaks(std::string_view text);

// `text` cut into lines no wider than `limit` pixels, as `widthOf(from, to)` measures a piece of
// it on one line: as many whole words as fit; a word too wide alone keeps a line to itself,
// whole (the drawing shrinks the text to its box). Only a word wider than `widest` (the largest
// picture of a text) is cut, between two code points. Explicit line breaks are kept, and no
// more than `maxLines` lines are made. Each line is measured only over its own length (a few
// times), so a text costs about its length: SDL_ttf's own wrapping measures the whole rest of
// the text again for every line, which made a long stored name take seconds to lay out.
std::vector<std::string> wrapText(const std::string& text, int limit, int widest, size_t maxLines,
                                  const std::function<int(size_t, size_t)>& widthOf);

}  // namespace twofold
