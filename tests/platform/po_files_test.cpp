// The translators' files against the template: every message there, translated (or marked
// fuzzy), with the template's placeholders and the language's plural forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/lang/catalog.h"
#include "platform/lang/plural.h"

namespace twofold {
namespace {

// One message of a .po or .pot file. Empty forms mean that no msgstr has been read yet, which is
// how readPo tells an entry in progress from a finished one; line is that of its first keyword, 0
// until then.
struct Entry {
  std::string context, id, plural;
  std::vector<std::string> forms;  // msgstr, or msgstr[0..]
  bool fuzzy = false;
  int line = 0;
};

// Takes what lies between the first and the last quote, so a keyword in front is dropped, and
// gives an empty string when there are not two quotes. After a backslash, n and t become newline
// and tab and any other character stands for itself, which covers escaped quotes and backslashes.
std::string unquote(const std::string& s) {
  std::string out;
  const size_t a = s.find('"'), b = s.rfind('"');
  if (a == std::string::npos || b <= a) return out;
  for (size_t i = a + 1; i < b; ++i) {
    if (s[i] == '\\' && i + 1 < b) {
      const char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Enough of the .po format for these checks: entries, their flags, contexts and plural forms;
// obsolete ("#~") entries are left out.
std::vector<Entry> readPo(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<Entry> out;
  Entry e;
  std::string* field = nullptr;
  // An entry ends where the next one's comment, flag, context or id begins.
  auto next = [&] {
    // Without forms the entry is only begun and must be kept: a "#, fuzzy" line sets the flag,
    // then msgctxt and msgid each call this again, and flag and context have to survive until the
    // msgstr.
    if (!e.forms.empty()) out.push_back(e);
    if (!e.forms.empty()) e = Entry{};
    // The pointer may lead into forms that were just cleared; without a field, stray quoted lines
    // are ignored.
    field = nullptr;
  };
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto begins = [&](const char* key) { return line.rfind(key, 0) == 0; };
    if (line.empty() || begins("#~")) {
      next();
    } else if (line[0] == '#') {
      next();
      if (begins("#,") && line.find("fuzzy") != std::string::npos) e.fuzzy = true;
    } else if (line[0] == '"') {
      if (field) *field += unquote(line);
    } else {
      // The blank after msgid matters: msgid_plural belongs to the same entry and must not end it.
      if (begins("msgctxt") || begins("msgid ")) next();
      if (e.line == 0) e.line = number;
      // msgid_plural is tested before msgid, its own prefix. Any other keyword line opens a new
      // form, in file order; the index in msgstr[1] is not read.
      field = begins("msgctxt")        ? &e.context
              : begins("msgid_plural") ? &e.plural
              : begins("msgid")        ? &e.id
                                       : (e.forms.emplace_back(), &e.forms.back());
      *field += unquote(line);
    }
  }
  // The last entry has no following line to end it.
  next();
  return out;
}

// A set, so a translation may reorder or repeat placeholders: "{score} of {score}" yields just
// {score}. Only lower-case letters and underscores count as a name.
std::set<std::string> placeholders(const std::string& s) {
  std::set<std::string> out;
  static const std::regex braces(R"(\{[a-z_]+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), braces); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// Joins context and id with the separator gettext itself uses, so the same id in two contexts
// gives two keys. Without a context the key starts with the separator.
std::string keyOf(const Entry& e) { return e.context + "\x04" + e.id; }

std::filesystem::path poFolder() { return std::filesystem::path(TWOFOLD_SOURCE_DIR) / "po"; }

std::vector<std::filesystem::path> poFiles() {
  std::vector<std::filesystem::path> out;
  for (const auto& f : std::filesystem::directory_iterator(poFolder()))
    if (f.path().extension() == ".po") out.push_back(f.path());
  // Directory iteration has no set order; sorting keeps the reports in the same order on each run.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PoFiles, TheTemplateHoldsThePlayersWords) {
  const std::vector<Entry> pot = readPo(poFolder() / "twofold.pot");
  std::map<std::string, int> seen;
  for (const Entry& e : pot) ++seen[keyOf(e)];
  // A sample from every kind of source: a scene, the sentences, the page, the desktop entry,
  // the metainfo.
  for (const char* id : {"Play classic", "Score {score}.", "Updated",
                         "Slide the numbers to one wall and merge equal ones", "Language", "{score} Points"})
    EXPECT_EQ(1, seen["\x04" + std::string(id)]) << id;
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the "e" of "empty" would become part of the escape.
  EXPECT_EQ(1, seen["cell\x04"
                    "empty"]);
  for (const auto& [key, n] : seen) EXPECT_EQ(1, n) << key;
  EXPECT_GT(pot.size(), 150u);
}

TEST(PoFiles, EveryLanguageHasItsCatalogue) {
  std::set<std::string> have;
  for (const auto& f : poFiles()) have.insert(f.stem().string());
  for (const lang::Language& l : lang::languages())
    if (std::string(l.code) != "en") EXPECT_TRUE(have.count(l.code)) << "po/" << l.code << ".po is missing";
  // The other direction: a stray file, or one with a mistyped code, fails too.
  for (const std::string& code : have)
    EXPECT_TRUE(lang::findLanguage(code)) << "po/" << code << ".po is no language of the game";
}

TEST(PoFiles, EveryCatalogueTranslatesTheWholeTemplateWithItsPlaceholdersAndForms) {
  std::map<std::string, Entry> pot;
  for (const Entry& e : readPo(poFolder() / "twofold.pot"))
    if (!e.id.empty()) pot[keyOf(e)] = e;
  // An empty template would let the comparisons below pass without checking anything.
  ASSERT_FALSE(pot.empty());
  for (const auto& file : poFiles()) {
    const std::string code = file.stem().string();
    SCOPED_TRACE(file.filename().string());
    const std::vector<Entry> entries = readPo(file);
    ASSERT_FALSE(entries.empty());
    // The header's rule is the language's own, count by count.
    const Entry& header = entries.front();
    ASSERT_TRUE(header.id.empty() && !header.forms.empty());
    const size_t at = header.forms[0].find("Plural-Forms:");
    ASSERT_NE(std::string::npos, at);
    lang::PluralRule rule, expected;
    // "Plural-Forms:" is 13 characters long; the rule runs from there to the newline that unquote
    // made of the escaped one.
    ASSERT_TRUE(rule.parse(header.forms[0].substr(at + 13, header.forms[0].find('\n', at) - at - 13)));
    ASSERT_TRUE(expected.parse(lang::pluralFormsOf(code)));
    ASSERT_EQ(expected.forms(), rule.forms());
    // Compares results, not text, so a rule written differently passes if it picks the same form
    // for each count up to 1000.
    for (unsigned n = 0; n <= 1000; ++n) ASSERT_EQ(lang::pluralForm(code, n), rule.form(n)) << "n=" << n;
    // The forms only the count 1 takes may say "one" in words rather than {count}.
    std::set<int> onlyOne;
    // With a rule such as n != 1, form 0 is taken by 1 alone and goes into the set. Where 21
    // shares the form of 1, other becomes true as well and the form must keep its placeholder.
    for (int f = 0; f < rule.forms(); ++f) {
      bool one = false, other = false;
      for (unsigned n = 0; n <= 1000; ++n)
        if (rule.form(n) == f) (n == 1 ? one : other) = true;
      if (one && !other) onlyOne.insert(f);
    }

    std::set<std::string> present;
    std::vector<std::string> fuzzy;
    for (const Entry& e : entries) {
      if (e.id.empty()) continue;
      present.insert(keyOf(e));
      auto it = pot.find(keyOf(e));
      if (it == pot.end()) continue;  // a message the code no longer has: msgmerge drops it
      const Entry& t = it->second;
      const std::string where = "line " + std::to_string(e.line) + " '" + e.id + "'";
      EXPECT_EQ(t.plural, e.plural) << where;
      // Fuzzy entries count as present and may be empty, but text they do have is still checked
      // for placeholders. They are listed at the end instead of failing.
      if (e.fuzzy) fuzzy.push_back(e.id);
      if (t.plural.empty()) {
        ASSERT_EQ(1u, e.forms.size()) << where;
        if (!e.fuzzy) EXPECT_FALSE(e.forms[0].empty()) << where << " is untranslated";
        if (!e.forms[0].empty()) EXPECT_EQ(placeholders(t.id), placeholders(e.forms[0])) << where;
        continue;
      }
      EXPECT_EQ(static_cast<size_t>(rule.forms()), e.forms.size()) << where;
      // The singular may lack a placeholder the plural has, as in "One point" against "{count}
      // points". So a form may use names from either, but must carry all of the plural's unless
      // only the count 1 selects it.
      std::set<std::string> known = placeholders(t.id), all = placeholders(t.plural);
      known.insert(all.begin(), all.end());
      for (size_t f = 0; f < e.forms.size(); ++f) {
        if (!e.fuzzy) EXPECT_FALSE(e.forms[f].empty()) << where << " form " << f << " is untranslated";
        if (e.forms[f].empty()) continue;
        const std::set<std::string> used = placeholders(e.forms[f]);
        for (const std::string& p : used) EXPECT_TRUE(known.count(p)) << where << " form " << f << " has " << p;
        if (!onlyOne.count(static_cast<int>(f)))
          for (const std::string& p : all) EXPECT_TRUE(used.count(p)) << where << " form " << f << " lacks " << p;
      }
    }
    // The loop above passes over messages the template lacks; this one finds those the catalogue
    // lacks.
    for (const auto& [key, t] : pot) EXPECT_TRUE(present.count(key)) << "'" << t.id << "' is missing";
    for (const std::string& f : fuzzy) std::printf("%s: fuzzy: %s\n", code.c_str(), f.c_str());
  }
}

}  // namespace
}  // namespace twofold
