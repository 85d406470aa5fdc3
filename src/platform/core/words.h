#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace twofold {

// Reads numbers and words separated by white space from a text, the way an input string
// stream does (a number is an optional sign and digits; once a read fails nothing more is read),
// without the stream library, whose locales were a tenth of the browser's download.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}
  // False, and every read after it too, when no number starts here or it does not fit.
  bool read(long long& value);
  // The next run of characters that are not white space; false at the end.
  bool read(std::string& word);

 private:
  void skipSpace();

  std::string_view text_;
  size_t at_ = 0;
  bool failed_ = false;
};

// The lines of a text as std::getline gives them: split at '\n', a last line without one
// counts, and no line at all for an empty text.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace twofold
