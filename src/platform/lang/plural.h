#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace twofold::lang {

// A gettext Plural-Forms rule ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && ...);"): which of a
// message's forms a count takes. Parsed once from a catalogue's header; the C subset gettext
// allows (n, integers, ! * / % + - < <= > >= == != && || ?: and parentheses).
class PluralRule {
 public:
  PluralRule();  // English's: nplurals=2; plural=(n != 1);
  // False, keeping the rule as it was, when `header` has no Plural-Forms or one that is malformed.
  bool parse(std::string_view pluralForms);
  int forms() const { return forms_; }
  // The form for `n`, always in [0, forms()).
  int form(unsigned long long n) const;

  struct Node;

 private:
  int forms_ = 2;
  std::shared_ptr<const Node> expr_;
};

// The rules of the languages Twofold ships, as their .po headers write them, by code; the
// English rule for any other code.
const char* pluralFormsOf(std::string_view code);

}  // namespace twofold::lang
