#include <gtest/gtest.h>

#include <filesystem>

#include "persistence/pref_keys.h"
#include "platform/lang/catalog.h"
#include "platform/storage/files.h"
#include "platform/ui/widgets.h"
#include "screens/language_choice.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The loader test's catalogue (Polish words for a few messages) under a name of our choosing.
class LanguageRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("twofold_lang_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    lang::use("en", {});
    std::filesystem::remove_all(folder_);
  }
  void provide(const std::string& code) {
    std::filesystem::copy_file(TWOFOLD_LANG_FIXTURE, folder_ / (code + ".mo"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  static std::string text(Headless& h, const std::string& name) {
    GameObject* go = h.world().find(name);
    Text* t = go ? go->getComponent<Text>() : nullptr;
    return t ? t->text : "<no " + name + ">";
  }
  std::filesystem::path folder_;
};

TEST_F(LanguageRowTest, AChoiceInOptionsAppliesAtOnceAndIsKept) {
  for (const char* code : {"pl", "de", "ja"}) provide(code);
  Headless h({.withGameScenes = true});
  h.engine().service<LanguageSetup>().folders = {folder_};
  ASSERT_TRUE(h.loadScene("OptionsScene"));
  h.step();
  EXPECT_EQ("Language: English", text(h, "LanguageBtnLabel"));
  auto panelOf = [&h]() -> GameObject* {
    GameObject* canvas = h.world().find("OptionsCanvas");
    Transform* t = canvas ? canvas->transform().find("LanguagePanel") : nullptr;  // found when hidden too
    return t ? &t->gameObject() : nullptr;
  };
  GameObject* panel = panelOf();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_TRUE(h.click("LanguageBtn"));
  h.step();
  EXPECT_TRUE(panel->activeSelf());
  // Every language whose words are there, in its own name; none other.
  EXPECT_EQ("English", text(h, "Language_enLabel"));
  EXPECT_EQ("Deutsch", text(h, "Language_deLabel"));
  EXPECT_EQ("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", text(h, "Language_jaLabel"));
  EXPECT_FALSE(h.world().find("Language_fr"));
  ASSERT_TRUE(h.click("Language_pl"));
  h.steps(2);
  // The scene was built anew: the panel is closed and the row names the new language.
  EXPECT_EQ("OptionsScene", h.engine().activeScene());
  EXPECT_EQ("pl", lang::current());
  EXPECT_EQ("Language: Polski", text(h, "LanguageBtnLabel"));
  ASSERT_TRUE(panelOf());
  EXPECT_FALSE(panelOf()->activeSelf());
  EXPECT_EQ("pl", h.prefs().getString(PrefKey::Language));
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  EXPECT_EQ("Graj klasycznie", text(h, "PlayClassicBtnLabel"));

  // The stored choice is the next start's, over the system's.
  lang::use("en", {});
  LanguageSetup& setup = h.engine().service<LanguageSetup>();
  setup.system = "de";
  language_choice::start(h.engine());
  EXPECT_EQ("pl", lang::current());
}

TEST_F(LanguageRowTest, AFetchedCatalogueIsUsedOnceItArrives) {
  Headless h({.withGameScenes = true});
  LanguageSetup& setup = h.engine().service<LanguageSetup>();
  setup.folders = {folder_};
  std::vector<std::string> asked;
  setup.fetch = [&asked](const std::string& code) { asked.push_back(code); };
  setup.fetchable = {"ko", "tr"};
  ASSERT_TRUE(h.loadScene("OptionsScene"));
  h.step();
  EXPECT_EQ(std::vector<std::string>({"en", "tr", "ko"}), language_choice::available(h.engine()));
  language_choice::choose(h.engine(), "ko");
  language_choice::choose(h.engine(), "ko");  // a second tap while it comes asks nothing more
  h.step();
  EXPECT_EQ(std::vector<std::string>{"ko"}, asked);
  EXPECT_EQ("en", lang::current()) << "the words stay as they are until it is in";
  EXPECT_EQ("Language: English", text(h, "LanguageBtnLabel"));

  provide("ko");
  language_choice::arrived(h.engine(), true);
  h.steps(2);
  EXPECT_EQ("ko", lang::current());
  EXPECT_EQ("Language: \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", text(h, "LanguageBtnLabel"));

  // One that cannot be had leaves the game in the language it had, and says so.
  language_choice::choose(h.engine(), "tr");
  language_choice::arrived(h.engine(), false);
  h.steps(2);
  EXPECT_EQ("ko", lang::current());
  EXPECT_TRUE(setup.waiting.empty());
  EXPECT_EQ(std::vector<std::string>({"ko", "tr"}), asked);
}

TEST_F(LanguageRowTest, AMissingOrBrokenCatalogueLeavesTheWordsEnglish) {
  std::filesystem::path broken = folder_ / "de.mo";
  files::writeAllText(broken, "not a catalogue at all, but long enough to look at");
  Headless h({.withGameScenes = true});
  h.engine().service<LanguageSetup>().folders = {folder_};
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  for (const char* code : {"de", "nl"}) {
    language_choice::choose(h.engine(), code);
    h.steps(2);
    EXPECT_EQ(code, lang::current());
    EXPECT_EQ("Play classic", text(h, "PlayClassicBtnLabel"));
  }
}

TEST_F(LanguageRowTest, TheRestOfTheSetupIsMadeOnlyOnceACatalogueIsWanted) {
  provide("pl");
  int made = 0;
  const auto complete = [&made, this](LanguageSetup& s) {
    ++made;
    s.folders = {folder_};
  };
  {
    // An English start wants none: the browser's English page never runs it.
    Headless h({.withGameScenes = true});
    LanguageSetup& setup = h.engine().service<LanguageSetup>();
    setup.complete = complete;
    language_choice::start(h.engine());
    EXPECT_EQ(0, made);
    EXPECT_EQ("en", lang::current());
    // The Options row's list needs the folders: made then, and once.
    EXPECT_EQ(std::vector<std::string>({"en", "pl"}), language_choice::available(h.engine()));
    EXPECT_EQ(std::vector<std::string>({"en", "pl"}), language_choice::available(h.engine()));
    EXPECT_EQ(1, made);
  }
  {
    // A start in another language needs its catalogue before the first frame.
    Headless h({.withGameScenes = true});
    LanguageSetup& setup = h.engine().service<LanguageSetup>();
    setup.complete = complete;
    setup.pinned = "pl";
    language_choice::start(h.engine());
    EXPECT_EQ(2, made);
    EXPECT_EQ("pl", lang::current());
  }
}

}  // namespace
}  // namespace twofold
