#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/plural.h"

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
std::string tr(const char* msgid);
std::string trn(const char* singular, const char* plural, long long n);
std::string trc(const char* context, const char* msgid);
#define N_(text) text

// Replaces each "{name}" in `pattern` with its value; unknown names stay as written.
std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);

namespace lang {

// One .mo catalogue: messages by id ("context\x04id" for contexts), plural forms split on NUL.
class Catalog {
 public:
  // Reads a GNU .mo file's bytes; false (and an empty catalogue) on anything malformed.
  bool load(std::string_view bytes, std::string* why = nullptr);
  const std::string* find(std::string_view key) const;
  const PluralRule& plural() const { return plural_; }
  size_t size() const { return messages_.size(); }
  void setPlural(PluralRule rule) { plural_ = std::move(rule); }

 private:
  std::map<std::string, std::string, std::less<>> messages_;
  PluralRule plural_;
};

// A language Twofold ships: its code (the .po's name), its own name for the Options row, and how
// it writes the digits of a long number.
struct Language {
  const char* code;
  const char* ownName;
  const char* groupSeparator;  // between groups of three digits, "" for none
};

// Every language in the order the Options row lists them; English first.
const std::vector<Language>& languages();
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
