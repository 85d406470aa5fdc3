#include "platform/lang/catalog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace twofold {

namespace lang {

namespace {

struct State {
  std::string code = "en";
  Catalog catalog;
  std::map<std::string, std::string, std::less<>> pseudo;  // made once per text, kept while in use
};

State& state() {
  static State s;
  return s;
}

uint32_t word(std::string_view b, size_t at, bool swapped) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  return v;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string grouped(long long value, std::string_view separator) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(value) : value);
  if (negative && digits[0] == '-') digits.erase(0, 1);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace

bool Catalog::load(std::string bytes, std::string* why) {
  bytes_.clear();
  count_ = 0;
  auto fail = [&](const char* reason) {
    bytes_.clear();
    count_ = 0;
    if (why) *why = reason;
    return false;
  };
  const std::string_view b = bytes;
  if (b.size() < 28) return fail("is shorter than a catalogue header");
  const uint32_t magic = word(b, 0, false);
  swapped_ = magic == 0xde120495u;
  if (magic != 0x950412deu && !swapped_) return fail("is not a message catalogue");
  const uint32_t count = word(b, 8, swapped_), ids = word(b, 12, swapped_), strs = word(b, 16, swapped_);
  if (count > b.size() / 16 || ids > b.size() - 8ull * count || strs > b.size() - 8ull * count)
    return fail("has a table that runs past its end");
  // Every string within the file and followed by its NUL, so each is a C string in place.
  for (uint32_t table : {ids, strs})
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t len = word(b, table + 8 * i, swapped_), off = word(b, table + 8 * i + 4, swapped_);
      if (off >= b.size() || len >= b.size() - off || b[off + len] != '\0')
        return fail("has a message that runs past its end");
    }
  bytes_ = std::move(bytes);
  count_ = count;
  ids_ = ids;
  strs_ = strs;
  for (uint32_t i = 1; i < count_; ++i)
    if (!(original(i - 1) < original(i))) return fail("is not sorted as msgfmt writes it");
  return true;
}

std::string_view Catalog::original(uint32_t i) const {
  const std::string_view b = bytes_;
  const uint32_t len = word(b, ids_ + 8 * i, swapped_), off = word(b, ids_ + 8 * i + 4, swapped_);
  std::string_view id = b.substr(off, len);
  // A plural message's id is "singular\0plural": it is found by its singular.
  return id.substr(0, id.find('\0'));
}

const char* Catalog::find(std::string_view key, size_t* length) const {
  uint32_t lo = 0, hi = count_;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const std::string_view id = original(mid);
    if (id == key) {
      const std::string_view b = bytes_;
      const uint32_t len = word(b, strs_ + 8 * mid, swapped_), off = word(b, strs_ + 8 * mid + 4, swapped_);
      if (length) *length = len;
      return bytes_.data() + off;
    }
    (id < key ? lo : hi) = id < key ? mid + 1 : mid;
  }
  return nullptr;
}

int pluralForm(std::string_view code, unsigned long long n) {
  const Language* l = findLanguage(code);
  const unsigned long long ten = n % 10, hundred = n % 100;
  const bool few = ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14);
  switch (l ? l->plurals : Plurals::OneOther) {
    case Plurals::None: return 0;
    case Plurals::OneUpToOne: return n > 1;
    case Plurals::Polish: return n == 1 ? 0 : few ? 1 : 2;
    case Plurals::EastSlavic: return ten == 1 && hundred != 11 ? 0 : few ? 1 : 2;
    case Plurals::OneOther: break;
  }
  return n != 1;
}

std::span<const Language> languages() {
  // U+202F (narrow no-break space) in French, U+00A0 in Polish and Russian: a group never
  // breaks across lines. The CJK languages group with commas, as their players read scores.
  // A constant table: nothing to build at run time.
  using P = Plurals;
  static constexpr Language all[] = {
      {"en", "English", ",", P::OneOther},
      {"de", "Deutsch", ".", P::OneOther},
      {"fr", "Français", "\u202F", P::OneUpToOne},
      {"es", "Español", ".", P::OneOther},
      {"it", "Italiano", ".", P::OneOther},
      {"pt_BR", "Português (Brasil)", ".", P::OneUpToOne},
      {"nl", "Nederlands", ".", P::OneOther},
      {"pl", "Polski", "\u00A0", P::Polish},
      {"ru", "Русский", "\u00A0", P::EastSlavic},
      {"tr", "Türkçe", ".", P::OneOther},
      {"ja", "日本語", ",", P::None},
      {"zh_CN", "简体中文", ",", P::None},
      {"ko", "한국어", ",", P::None},
  };
  return all;
}

const Language* findLanguage(std::string_view code) {
  for (const Language& l : languages())
    if (code == l.code) return &l;
  return nullptr;
}

const std::string& current() { return state().code; }

void use(const std::string& code, Catalog catalog) {
  State& s = state();
  s.code = code;
  s.catalog = std::move(catalog);
  s.pseudo.clear();
}

std::string choose(const std::vector<std::string>& preferred) {
  for (const std::string& raw : preferred) {
    // "pt-BR.UTF-8@euro" -> language "pt", the rest for the region and script.
    std::string tag = lower(raw.substr(0, raw.find_first_of(".@")));
    std::replace(tag.begin(), tag.end(), '-', '_');
    const std::string language = tag.substr(0, tag.find('_'));
    if (language.empty() || language == "c" || language == "posix") continue;
    if (language == "pt") return "pt_BR";  // the only Portuguese: closer than English to pt-PT
    if (language == "zh") {
      // Traditional Chinese readers (Taiwan, Hong Kong, Macau) read Simplified far better than
      // English, but a later choice of theirs may be a language they prefer: Simplified is
      // taken only when nothing after it fits.
      const bool traditional = tag.find("hant") != std::string::npos || tag.find("_tw") != std::string::npos ||
                               tag.find("_hk") != std::string::npos || tag.find("_mo") != std::string::npos;
      if (!traditional) return "zh_CN";
      std::vector<std::string> rest;
      bool after = false;
      for (const std::string& other : preferred) {
        if (after) rest.push_back(other);
        after = after || &other == &raw;
      }
      const std::string later = choose(rest);
      return later == "en" &&
                     std::find_if(rest.begin(), rest.end(),
                                  [](const std::string& r) { return lower(r).rfind("en", 0) == 0; }) == rest.end()
                 ? "zh_CN"
                 : later;
    }
    if (findLanguage(language) && language != "zh") return language;
  }
  return "en";
}

std::vector<std::string> preferredFromEnvironment(const char* (*env)(const char*)) {
  auto get = [&](const char* name) -> std::string {
    const char* v = env(name);
    return v ? v : "";
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = get(name); !locale.empty()) break;
  std::vector<std::string> out;
  // gettext ignores LANGUAGE when the locale is C: the program then speaks English.
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
  if (!plain) {
    const std::string list = get("LANGUAGE");
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) out.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  if (!locale.empty()) out.push_back(locale);
  return out;
}

std::string shownNumber(long long value) {
  if (state().code == "en") return std::to_string(value);
  return spokenNumber(value);
}

std::string spokenNumber(long long value) {
  const Language* l = findLanguage(state().code);
  return grouped(value, l ? l->groupSeparator : ",");
}

std::string pseudo(std::string_view english) {
  // Letters take an accent above or below (precomposed, from Latin-1 and Latin Extended-A, as a
  // translation's letters would be), vowels are doubled, and the whole is bracketed and padded
  // to 40 % more characters than the English. Placeholders stay as they are.
  static const char* const kLower[26] = {
      "\xC3\xA1", "b",        "\xC3\xA7", "\xC4\x8F", "\xC4\x99", "f",        "\xC4\xA3", "\xC4\xA5", "\xC3\xAD",
      "\xC4\xB5", "\xC4\xB7", "\xC4\xBC", "m",        "\xC3\xB1", "\xC3\xB6", "p",        "q",        "\xC5\x97",
      "\xC5\x9F", "\xC5\xA3", "\xC5\xB3", "v",        "\xC5\xB5", "x",        "\xC3\xBD", "\xC5\xBE"};
  static const char* const kUpper[26] = {
      "\xC3\x85", "B",        "\xC3\x87", "\xC4\x8E", "\xC3\x89", "F",        "\xC4\xA2", "\xC4\xA4", "\xC4\xAE",
      "\xC4\xB4", "\xC4\xB6", "\xC4\xBB", "M",        "\xC5\x85", "\xC3\x96", "P",        "Q",        "\xC5\x94",
      "\xC5\x9E", "\xC5\xA2", "\xC3\x9C", "V",        "\xC5\xB4", "X",        "\xC3\x9D", "\xC5\xBD"};
  std::string out = "[";
  size_t shown = 1, source = 0;
  int inBrace = 0;
  for (size_t i = 0; i < english.size(); ++i) {
    const char c = english[i];
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++source;  // count characters, not bytes
    if (c == '{') ++inBrace;
    const bool letter = !inBrace && c >= 0 && std::isalpha(static_cast<unsigned char>(c));
    if (c == '}' && inBrace > 0) --inBrace;
    if (!letter) {
      out += c;
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++shown;
      continue;
    }
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    const int k = std::tolower(static_cast<unsigned char>(c)) - 'a';
    out += upper ? kUpper[k] : kLower[k];
    ++shown;
    if (std::strchr("aeiou", 'a' + k)) {
      out += static_cast<char>('a' + k);
      ++shown;
    }
  }
  out += ' ';
  for (++shown; shown + 1 < (source * 14 + 9) / 10; ++shown) out += '~';
  return out + "]";
}

}  // namespace lang

namespace {

// The `form`th of a translation's forms, or `english` when there is none (or it is empty).
const char* lookup(std::string_view key, const char* english, int form = 0) {
  lang::State& s = lang::state();
#ifndef __EMSCRIPTEN__
  // The pseudo-language is for looking at screens on the desktop; the page has no use for it.
  if (s.code == lang::kPseudo) {
    auto it = s.pseudo.find(english);
    if (it == s.pseudo.end()) it = s.pseudo.emplace(english, lang::pseudo(english)).first;
    return it->second.c_str();
  }
#endif
  size_t length = 0;
  const char* found = key.empty() ? nullptr : s.catalog.find(key, &length);
  if (!found) return english;
  const char* end = found + length;
  for (int i = 0; i < form && found < end; ++i) found += std::strlen(found) + 1;
  return found < end && *found ? found : english;
}

// No catalogue in use (English, or a language whose words did not come): the English text, as
// written, without a lookup. An English page so never runs one, and the browser's first part of
// the module (web/split_module.py) carries none of it.
bool untranslated() {
  const lang::State& s = lang::state();
#ifndef __EMSCRIPTEN__
  if (s.code == lang::kPseudo) return false;
#endif
  return s.catalog.size() == 0;
}

}  // namespace

const char* tr(const char* msgid) { return untranslated() ? msgid : lookup(msgid, msgid); }

const char* trn(const char* singular, const char* plural, long long n) {
  const unsigned long long count = n < 0 ? 0ull - static_cast<unsigned long long>(n) : n;
  // English (and whatever is untranslated) is one and other; a translation counts its own way.
  if (untranslated()) return count == 1 ? singular : plural;
  return lookup(singular, count == 1 ? singular : plural, lang::pluralForm(lang::state().code, count));
}

const char* trc(const char* context, const char* msgid) {
  if (untranslated()) return msgid;
  std::string key = context;
  key += '\x04';
  key += msgid;
  return lookup(key, msgid);
}

std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      const size_t close = pattern.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view name = pattern.substr(i + 1, close - i - 1);
        auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (it != values.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    out += pattern[i++];
  }
  return out;
}

}  // namespace twofold
