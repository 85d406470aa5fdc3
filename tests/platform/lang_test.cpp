#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/lang/catalog.h"
#include "platform/lang/plural.h"
#include "platform/storage/files.h"
#include "screens/language_choice.h"

namespace twofold {
namespace {

// The words are the whole program's: every test leaves them English.
class LangTest : public ::testing::Test {
 protected:
  void TearDown() override { lang::use("en", {}); }

  static lang::Catalog fixture() {
    std::string bytes;
    EXPECT_TRUE(files::readAllText(TWOFOLD_LANG_FIXTURE, bytes));
    lang::Catalog c;
    std::string why;
    EXPECT_TRUE(c.load(bytes, &why)) << why;
    return c;
  }
};

TEST_F(LangTest, EveryLanguageCountsByItsOwnRule) {
  // The form each count takes: one/other languages, French's 0-and-1, the Slavic three forms,
  // the CJK single form.
  const std::vector<unsigned long long> counts = {0, 1, 2, 4, 5, 11, 12, 14, 21, 22, 25, 101, 111, 112};
  const std::map<std::string, std::vector<int>> expected = {
      {"en", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"de", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"es", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"it", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nl", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"tr", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"fr", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"pt_BR", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"pl", {2, 0, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2}}, {"ru", {2, 0, 1, 1, 2, 2, 2, 2, 0, 1, 2, 0, 2, 2}},
      {"ja", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {"zh_CN", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"ko", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  ASSERT_EQ(expected.size(), lang::languages().size());
  for (const lang::Language& l : lang::languages()) {
    const std::vector<int>& want = expected.at(l.code);
    for (size_t i = 0; i < counts.size(); ++i)
      EXPECT_EQ(want[i], lang::pluralForm(l.code, counts[i])) << l.code << " n=" << counts[i];
    // The game's rule is the one the translators' header says, count by count.
    lang::PluralRule rule;
    ASSERT_TRUE(rule.parse(lang::pluralFormsOf(l.code))) << l.code;
    for (unsigned n = 0; n <= 1000; ++n) ASSERT_EQ(rule.form(n), lang::pluralForm(l.code, n)) << l.code << " n=" << n;
  }
}

TEST_F(LangTest, AMalformedPluralRuleKeepsTheOneBefore) {
  for (const char* bad : {"", "nplurals=2;", "nplurals=2; plural=(n != ;", "nplurals=0; plural=0;",
                          "nplurals=3; plural=n %% 2;", "nplurals=2; plural=(((((n)))"}) {
    lang::PluralRule rule;
    EXPECT_FALSE(rule.parse(bad)) << bad;
    EXPECT_EQ(2, rule.forms());
    EXPECT_EQ(0, rule.form(1));
    EXPECT_EQ(1, rule.form(3));
  }
  // A rule that picks a form past nplurals, or divides by zero, still gives a form that exists.
  lang::PluralRule wild;
  ASSERT_TRUE(wild.parse("nplurals=2; plural=n % 0 + 7;"));
  EXPECT_EQ(0, wild.form(5));
}

TEST_F(LangTest, ACatalogueFromMsgfmtTranslatesPluralsAndContexts) {
  lang::use("pl", fixture());
  EXPECT_STREQ("Graj klasycznie", tr("Play classic"));
  EXPECT_STREQ("puste", trc("cell", "empty"));
  EXPECT_STREQ("pusty", trc("field", "empty"));
  EXPECT_STREQ("empty", tr("empty"));  // without its context it is another message
  const std::map<long long, std::string> free = {
      {1, "1 wolne pole."},   {2, "2 wolne pola."},    {5, "5 wolnych pól."},    {12, "12 wolnych pól."},
      {22, "22 wolne pola."}, {25, "25 wolnych pól."}, {101, "101 wolnych pól."}};
  for (const auto& [n, want] : free)
    EXPECT_EQ(want, fill(trn("{count} free cell.", "{count} free cells.", n), {{"count", std::to_string(n)}}));
  // Fuzzy and untranslated entries, and messages the catalogue lacks, read as English.
  EXPECT_STREQ("Quit", tr("Quit"));
  EXPECT_STREQ("Options", tr("Options"));
  EXPECT_STREQ("Best scores", tr("Best scores"));
  EXPECT_EQ("Sound: on", fill(tr("{switch}: on"), {{"switch", "Sound"}}));
}

TEST_F(LangTest, ABrokenCatalogueLoadsNothing) {
  std::string bytes;
  ASSERT_TRUE(files::readAllText(TWOFOLD_LANG_FIXTURE, bytes));
  for (size_t cut : {size_t{0}, size_t{10}, size_t{27}, bytes.size() / 2, bytes.size() - 2}) {
    lang::Catalog c;
    std::string why;
    // Cut anywhere (short of the last string's closing NUL, which is no part of it), a catalogue
    // is refused whole: nothing half read is used.
    EXPECT_FALSE(c.load(bytes.substr(0, cut), &why)) << cut;
    EXPECT_EQ(0u, c.size()) << cut;
    EXPECT_FALSE(why.empty());
  }
  lang::Catalog garbage;
  EXPECT_FALSE(garbage.load(std::string(64, '\xff')));
  std::string header = bytes.substr(0, 28);
  header[8] = '\x7f';  // more messages than the file could hold
  EXPECT_FALSE(garbage.load(header + std::string(100, '\0')));
}

TEST_F(LangTest, NumbersBesideWordsAreGroupedAsTheLanguageWritesThem) {
  struct Case {
    const char* code;
    long long value;
    const char* shown;
    const char* spoken;
  };
  const Case cases[] = {
      {"en", 12345, "12345", "12,345"},  // English screens keep the bare number
      {"en", 999, "999", "999"},
      {"en", -1234567, "-1234567", "-1,234,567"},
      {"de", 12345, "12.345", "12.345"},
      {"fr", 12345,
       "12\xE2\x80\xAF"
       "345",
       "12\xE2\x80\xAF"
       "345"},
      {"ru", 1234567,
       "1\xC2\xA0"
       "234\xC2\xA0"
       "567",
       "1\xC2\xA0"
       "234\xC2\xA0"
       "567"},
      {"ja", 4096, "4,096", "4,096"},
      {"pl", 0, "0", "0"},
  };
  for (const Case& c : cases) {
    lang::use(c.code, {});
    EXPECT_EQ(c.shown, lang::shownNumber(c.value)) << c.code;
    EXPECT_EQ(c.spoken, lang::spokenNumber(c.value)) << c.code;
  }
}

TEST_F(LangTest, PlaceholdersAreFilledWhereverTheTranslationPutsThem) {
  EXPECT_EQ("4 by 4", fill("{side} by {side}", {{"side", "4"}}));
  EXPECT_EQ("Best 20, score 8", fill("Best {best}, score {score}", {{"score", "8"}, {"best", "20"}}));
  EXPECT_EQ("{unknown} and {", fill("{unknown} and {", {{"score", "8"}}));
  EXPECT_EQ("{score}", fill("{score}", {{"score", "{score}"}}));  // a value is not read again
}

TEST_F(LangTest, ThePseudoLanguageIsLongerAccentedAndKeepsItsPlaceholders) {
  lang::use(lang::kPseudo, {});
  auto characters = [](const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  for (const char* english :
       {"Play classic", "Back", "Twofold cannot save on this computer, so scores will not be kept."}) {
    const std::string p = tr(english);
    EXPECT_GE(characters(p) * 10, characters(english) * 14) << p;
    EXPECT_NE(std::string::npos, p.find_first_of("\xC3\xC4\xC5")) << p;  // accented letters
  }
  const std::string score = fill(tr("Your score: {score}"), {{"score", "120"}});
  EXPECT_NE(std::string::npos, score.find("120")) << score;
  EXPECT_EQ(std::string::npos, score.find("Your")) << score;
  EXPECT_EQ("[", fill(trn("{count} free cell.", "{count} free cells.", 3), {{"count", "3"}}).substr(0, 1));
}

TEST_F(LangTest, ThePlayersFirstLanguageThatTheGameHasIsChosen) {
  struct Case {
    std::vector<std::string> preferred;
    const char* chosen;
  };
  const Case cases[] = {
      {{"de-DE", "en-US"}, "de"},
      {{"fr_CA.UTF-8"}, "fr"},
      {{"sv-SE", "nb", "it"}, "it"},  // languages the game lacks are passed over
      {{"sv-SE"}, "en"},
      {{}, "en"},
      {{"C.UTF-8", "ru_RU"}, "ru"},
      {{"pt-PT"}, "pt_BR"},  // the only Portuguese
      {{"pt"}, "pt_BR"},
      {{"zh-CN"}, "zh_CN"},
      {{"zh-Hans-SG"}, "zh_CN"},
      {{"zh"}, "zh_CN"},
      {{"zh-TW"}, "zh_CN"},     // Simplified reads better than English to a Traditional reader...
      {{"zh-HK", "ja"}, "ja"},  // ...but not better than a later language they chose
      {{"zh-Hant-TW", "en-US"}, "en"},
      {{"ja-JP", "zh-CN"}, "ja"},
      {{"EN-gb"}, "en"},
      {{"nl_BE@euro"}, "nl"},
      {{"tr-TR", "de"}, "tr"},
      {{"ko-KR"}, "ko"},
      {{"", "es-419"}, "es"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& p : c.preferred) shown += p + " ";
    EXPECT_EQ(c.chosen, lang::choose(c.preferred)) << shown;
  }
}

// The desktop's variables in POSIX order, as gettext reads them.
TEST_F(LangTest, TheDesktopsLocaleVariablesAreReadInPosixOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* chosen;
  };
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}}, "es"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pl:ru"}}, "pl"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv:ja"}}, "ja"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv"}}, "de"},  // the locale after the list
      {{{"LANG", "C"}, {"LANGUAGE", "ko"}}, "en"},            // a C locale ignores LANGUAGE
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, "en"},
      {{{"LANGUAGE", "de"}}, "en"},  // no locale at all: C
      {{}, "en"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh_CN"},
  };
  for (const Case& c : cases) {
    static const std::map<std::string, std::string>* now = nullptr;
    now = &c.env;
    auto env = [](const char* name) -> const char* {
      auto it = now->find(name);
      return it == now->end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(c.chosen, lang::choose(lang::preferredFromEnvironment(env))) << shown;
  }
}

TEST_F(LangTest, APinnedLanguageWinsAndHeadlessRunsAreEnglish) {
  struct Case {
    const char* pinned;
    bool headless;
    const char* stored;
    std::vector<std::string> system;
    const char* chosen;
  };
  const Case cases[] = {
      {"", false, "", {"de_DE.UTF-8"}, "de"},
      {"", false, "ja", {"de_DE.UTF-8"}, "ja"},   // the Options choice beats the system's
      {"", false, "xx", {"de_DE.UTF-8"}, "de"},   // a stored code the game lacks is passed over
      {"", true, "ja", {"de_DE.UTF-8"}, "en"},    // automation is comparable on every machine
      {"ru", true, "ja", {"de_DE.UTF-8"}, "ru"},  // unless it asks
      {"qps", false, "ja", {}, "qps"},
      {"", false, "", {}, "en"},
  };
  for (const Case& c : cases) {
    LanguageSetup setup;
    setup.pinned = c.pinned;
    setup.headless = c.headless;
    setup.system = lang::choose(c.system);
    EXPECT_EQ(c.chosen, language_choice::decide(setup, c.stored)) << c.pinned << "/" << c.stored;
  }
}

}  // namespace
}  // namespace twofold
