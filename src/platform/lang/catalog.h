#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace twofold {

// The player's words. English is the source language: a message's id is its exact English text,
// so an English game reads its strings straight from the code. A translation replaces them
// from a catalogue loaded for the language in use (scripts/po extracts every marked string into
// po/twofold.pot; the build turns po/<code>.po into lang/<code>.mo beside the resources).
//
// Marking:  tr("Play classic")                       a text the player reads
//           trn("{count} free cell.", "{count} free cells.", n)   a text with a count in it
//           trc("direction", "Left")                 one English text that needs two translations
//           N_("Sandstone")                          marks a text in a table; tr() it where shown
// Placeholders are named, "{score}", so a translation may put them in any order; fill() puts
// the values in.
// Each returns the text in the language in use, as a C string that lasts until the language
// changes (labels copy it; nothing keeps one across a change).
const char* tr(const char* msgid);
const char* trn(const char* singular, const char* plural, long long n);
const char* trc(const char* context, const char* msgid);
#define N_(text) text

// Replaces each "{name}" in `pattern` with its value; unknown names stay as written.
std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);

namespace lang {

// One .mo catalogue, kept as its bytes: msgfmt writes the messages sorted by id, so a lookup is
// a binary search over them ("context\x04id" for contexts; a plural's forms follow one another,
// each ending in NUL).
class Catalog {
 public:
  // Takes a GNU .mo file's bytes; false (and an empty catalogue) on anything malformed.
  bool load(std::string bytes, std::string* why = nullptr);
  // The translation of `key` (all its forms), or nullptr.
  const char* find(std::string_view key, size_t* length = nullptr) const;
  size_t size() const { return count_; }

 private:
  std::string_view original(uint32_t i) const;
  std::string bytes_;
  uint32_t count_ = 0, ids_ = 0, strs_ = 0;
  bool swapped_ = false;
};

// The form a count takes in a language's plural rule (the rules its .po header writes, which
// the catalogue test checks against this): 0 for "one" in English.
int pluralForm(std::string_view code, unsigned long long n);

// How a language's counts take their forms (CLDR's rules, as its .po header writes them).
enum class Plurals : char {
  OneOther,    // 1 | everything else (English)
  OneUpToOne,  // 0 and 1 | the rest (French, Brazilian Portuguese)
  None,        // one form (Japanese, Chinese, Korean)
  Polish,      // 1 | 2-4, 22-24 ... but 12-14 | the rest
  EastSlavic,  // 1, 21, 31 ... but 11 | 2-4, 22-24 ... but 12-14 | the rest (Russian)
};

// A language Twofold ships: its code (the .po's name), its own name for the Options row, how
// it writes the digits of a long number, and its plural rule.
struct Language {
  const char* code;
  const char* ownName;
  const char* groupSeparator;  // between groups of three digits, "" for none
  Plurals plurals;
};

// Every language in the order the Options row lists them; English first.
std::span<const Language> languages();
const Language* findLanguage(std::string_view code);

// The pseudo-language: English made ~40 % longer with accents above and below, for seeing what
// does not fit. Reached only through --language qps; Options never lists it.
inline constexpr const char* kPseudo = "qps";
std::string pseudo(std::string_view english);

// The language in use (English until something sets one) and its catalogue. Setting a language
// with an empty catalogue shows English words with the language's numbers and plural rule.
const std::string& current();
void use(const std::string& code, Catalog catalog);

// The first of the player's preferred languages (best first; "de-AT", "pt_PT", "zh-Hant-TW",
// "fr_CA.UTF-8" ...) that Twofold has, else "en".
std::string choose(const std::vector<std::string>& preferred);
// POSIX order: LANGUAGE (a colon list, honoured unless the locale is C/POSIX), then the first
// of LC_ALL, LC_MESSAGES, LANG that is set. `env` reads a variable (nullptr when unset).
std::vector<std::string> preferredFromEnvironment(const char* (*env)(const char*));

// A number beside words, with the language's digit grouping: "12.345" in German. English screens
// write the bare number, as they always have.
std::string shownNumber(long long value);
// A number in a sentence that is read aloud: grouped in every language ("12,345" in English).
std::string spokenNumber(long long value);

}  // namespace lang
}  // namespace twofold
