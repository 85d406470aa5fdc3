/*
 * Turns a Plural-Forms text into an expression tree and runs a count through it to get the index
 * of a message's form. PluralRule::parse cuts out the number of forms and the expression, Parser
 * builds the tree by recursive descent, and form() evaluates it with eval. The tree is immutable
 * and held by shared pointers, so copies of a rule share it, and it keeps no reference to the text
 * it came from.
 */
#include "platform/lang/plural.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace twofold::lang {

// '!' uses only a, a binary operator a and b, and a choice keeps its condition in a and its two
// results in b and c; eval follows these pointers unchecked.
struct PluralRule::Node {
  char op = 'n';  // 'n' the count, '#' a number, '?' choice, '!' not, else a binary operator
  unsigned long long value = 0;
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using NodeP = std::shared_ptr<const PluralRule::Node>;
using Node = PluralRule::Node;

// Operators by precedence, loosest first; two-character ones carry a letter of their own.
// '|' ||, '&' &&, '=' ==, '~' !=, '<' <, 'l' <=, '>' >, 'g' >=.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  NodeP parseAll() {
    NodeP e = ternary();
    skip();
    if (!e || i_ != s_.size()) return nullptr;
    return e;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
  int depth_ = 0;

  void skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool eat(std::string_view t) {
    skip();
    if (s_.substr(i_, t.size()) != t) return false;
    i_ += t.size();
    return true;
  }
  static NodeP make(char op, NodeP a, NodeP b = nullptr, NodeP c = nullptr) {
    auto n = std::make_shared<Node>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    n->c = std::move(c);
    return n;
  }

  // The depth limit, shared with unary(), bounds the recursion on deeply nested text. Early
  // returns leave depth_ raised, which does not matter because a null passes up through the
  // callers and ends the parse. The else part is read as another choice, so chained choices group
  // to the right.
  NodeP ternary() {
    if (++depth_ > 64) return nullptr;
    NodeP cond = binary(0);
    if (cond && eat("?")) {
      NodeP yes = ternary();
      if (!yes || !eat(":")) return nullptr;
      NodeP no = ternary();
      if (!no) return nullptr;
      cond = make('?', cond, yes, no);
    }
    --depth_;
    return cond;
  }

  // Level 0 ||, 1 &&, 2 == !=, 3 < <= > >=, 4 + -, 5 * / %.
  NodeP binary(int level) {
    // Each level reads its operands one level tighter and loops over its own operators, so
    // "n%10>=2" compares the remainder and "n-1-1" groups as (n-1)-1.
    if (level > 5) return unary();
    NodeP left = binary(level + 1);
    while (left) {
      char op = 0;
      skip();
      switch (level) {
        case 0: op = eat("||") ? '|' : 0; break;
        case 1: op = eat("&&") ? '&' : 0; break;
        case 2: op = eat("==") ? '=' : eat("!=") ? '~' : 0; break;
        // The two-character forms are tried first: eating "<" from "<=" would leave a stray "=".
        case 3: op = eat("<=") ? 'l' : eat(">=") ? 'g' : eat("<") ? '<' : eat(">") ? '>' : 0; break;
        case 4: op = eat("+") ? '+' : eat("-") ? '-' : 0; break;
        case 5: op = eat("*") ? '*' : eat("/") ? '/' : eat("%") ? '%' : 0; break;
      }
      if (!op) break;
      NodeP right = binary(level + 1);
      if (!right) return nullptr;
      left = make(op, left, right);
    }
    return left;
  }

  NodeP unary() {
    if (++depth_ > 64) return nullptr;
    NodeP out;
    if (eat("!")) {
      NodeP inner = unary();
      out = inner ? make('!', inner) : nullptr;
    } else if (eat("(")) {
      out = ternary();
      if (!eat(")")) out = nullptr;
    } else if (eat("n")) {
      out = make('n', nullptr);
    } else {
      skip();
      size_t start = i_;
      unsigned long long v = 0;
      // Eighteen digits fit in 64 bits; a longer number leaves digits unread, which makes the
      // parse fail instead of overflowing.
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])) && i_ - start < 18)
        v = v * 10 + static_cast<unsigned>(s_[i_++] - '0');
      if (i_ > start) {
        auto n = std::make_shared<Node>();
        n->op = '#';
        n->value = v;
        out = n;
      }
    }
    --depth_;
    return out;
  }
};

unsigned long long eval(const Node& e, unsigned long long n) {
  switch (e.op) {
    case 'n': return n;
    case '#': return e.value;
    case '!': return !eval(*e.a, n);
    case '?': return eval(*e.a, n) ? eval(*e.b, n) : eval(*e.c, n);
  }
  // Leaves have returned by now, so a exists. b waits until after || and &&, which skip it when a
  // decides.
  const unsigned long long a = eval(*e.a, n);
  if (e.op == '|') return a || eval(*e.b, n);
  if (e.op == '&') return a && eval(*e.b, n);
  const unsigned long long b = eval(*e.b, n);
  switch (e.op) {
    case '=': return a == b;
    case '~': return a != b;
    case '<': return a < b;
    case 'l': return a <= b;
    case '>': return a > b;
    case 'g': return a >= b;
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return b ? a / b : 0;  // a broken rule must not stop the game
    case '%': return b ? a % b : 0;
  }
  return 0;
}

}  // namespace

PluralRule::PluralRule() { parse("nplurals=2; plural=(n != 1);"); }

bool PluralRule::parse(std::string_view text) {
  const size_t np = text.find("nplurals=");
  const size_t pl = text.find("plural=", np == std::string_view::npos ? 0 : np + 9);
  if (np == std::string_view::npos || pl == std::string_view::npos) return false;
  // Three characters are enough: "3; " reads as 3, and text that is not a number gives 0, which
  // the range check refuses.
  const int forms = std::atoi(std::string(text.substr(np + 9, 3)).c_str());
  if (forms < 1 || forms > 6) return false;
  std::string_view expr = text.substr(pl + 7);
  if (size_t end = expr.find(';'); end != std::string_view::npos) expr = expr.substr(0, end);
  NodeP parsed = Parser(expr).parseAll();
  if (!parsed) return false;
  forms_ = forms;
  expr_ = parsed;
  return true;
}

int PluralRule::form(unsigned long long n) const {
  const unsigned long long f = expr_ ? eval(*expr_, n) : (n != 1);
  // An index past the last form falls back to 0, including the huge value an unsigned "n-1" gives
  // for 0.
  return f < static_cast<unsigned long long>(forms_) ? static_cast<int>(f) : 0;
}

const char* pluralFormsOf(std::string_view code) {
  // The one-form languages write no plural at all.
  if (code == "ja" || code == "zh_CN" || code == "ko") return "nplurals=1; plural=0;";
  if (code == "fr" || code == "pt_BR") return "nplurals=2; plural=(n > 1);";
  // 22 takes form 1, since 22%10 is 2 and 22 is above 14; 12 also ends in 2 but lies in 12-14, so
  // it takes form 2.
  if (code == "pl") return "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || n%100>14) ? 1 : 2);";
  if (code == "ru")
    return "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<12 || n%100>14) ? 1 : "
           "2);";
  // en de es it nl tr: one and other.
  return "nplurals=2; plural=(n != 1);";
}

}  // namespace twofold::lang
