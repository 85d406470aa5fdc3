/*
 * Checks how the configuration loader turns a JSON text into an ordered table of texts, when it
 * falls back to the built-in configuration, and how the table is edited and written back. Each
 * case builds a ConfigFolder, an engine over its own resource folder, so no table, state or log
 * carries over to the next. A lookup loads the file on first use and LoadFile loads it directly,
 * but saving does not load anything. Saved files land under data/Resources, apart from the file
 * that was read.
 */
#include "persistence/config_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "persistence/config_folder.h"
#include "platform/storage/json.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

using testing::ConfigFolder;

struct ConfigCase {
  const char* what;
  // Unset means there is no ProjectConfig.txt at all; an empty text makes an empty file.
  std::optional<std::string> file;
  const char* key;
  // An empty text stands for a key the table does not hold, as GetParameter reports no separate
  // failure.
  const char* expected;
  bool tableAfter;    // a table exists after the lookup
  int loadsOnRepeat;  // "LoadFile" lines after three lookups
};

class ConfigTable : public ::testing::TestWithParam<ConfigCase> {};

// The lookups come first because they are what loads the table. A count of 1 after three of them
// shows that the later two used the table already there, even when it came from the fallback.
TEST_P(ConfigTable, LookupGivesTheTextAndRetriesOnlyWithoutATable) {
  const ConfigCase& c = GetParam();
  ConfigFolder folder(c.file);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), c.key), c.expected) << c.what;
  EXPECT_EQ(ConfigLoader::configDict(folder.engine()) != nullptr, c.tableAfter) << c.what;
  EXPECT_EQ(folder.log().count("LoadFile"), c.loadsOnRepeat) << c.what;
}

// A repeated key at the top level rejects the whole file, so that row expects the built-in
// "Sandstone" and neither "A" nor "B". A repeat inside a nested object does no harm, since nested
// values are left out anyway. The array row holds "7" but gets the built-in "5", because the top
// level has to be an object.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigTable,
    ::testing::Values(
        ConfigCase{"only skins", R"({"skinsInResorces":"5"})", "skinsInResorces", "5", true, 1},
        ConfigCase{"absent key", R"({"skinsInResorces":"5"})", "SkinsCountHamdicap", "", true, 1},
        // A file that cannot give a table gives the configuration the game was built with.
        ConfigCase{"repeated key", R"({"skinName_0":"A","skinName_0":"B"})", "skinName_0", "Sandstone", true, 1},
        ConfigCase{"number", R"({"useSkinsCountHandicap":1})", "useSkinsCountHandicap", "1", true, 1},
        ConfigCase{"fraction", R"({"x":2.5})", "x", "2.5", true, 1},
        ConfigCase{"truth", R"({"useSkinsCountHandicap":true})", "useSkinsCountHandicap", "true", true, 1},
        ConfigCase{"object, array and null left out", R"({"a":{"b":"1"},"c":[1],"d":null,"e":"x"})", "a", "", true, 1},
        ConfigCase{"nested repeat is not the table's", R"({"a":{"k":1,"k":2},"e":"x"})", "e", "x", true, 1},
        ConfigCase{"comments", "// shipped\n{\"e\": /* name */ \"x\"}", "e", "x", true, 1},
        ConfigCase{"array", R"([{"skinsInResorces":"7"}])", "skinsInResorces", "5", true, 1},
        ConfigCase{"bare value", "42", "skinName_3", "Bubblegum", true, 1},
        ConfigCase{"not json", "{skinsInResorces:7", "skinsInResorces", "5", true, 1},
        ConfigCase{"empty", "", "skinsInResorces", "5", true, 1},
        ConfigCase{"missing", std::nullopt, "skinsInResorces", "5", true, 1}));

// The fallback is the configuration the game ships: the two never drift apart.
TEST(ConfigLoader, TheBuiltInConfigurationIsTheShippedOne) {
  std::ifstream in(fs::path(TWOFOLD_RESOURCES) / "ProjectConfig.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened also reads as empty; stop here rather than compare nothing.
  ASSERT_FALSE(text.empty());
  // Compared as parsed values, so spacing and line breaks may differ between the two.
  EXPECT_EQ(Json::parse(text), Json::parse(ConfigLoader::builtInText()));
}

struct CountCase {
  // The JSON value as written, quotes included, so that the text "-5" and the number -5 can both
  // be tried.
  const char* text;
  int expected;
  bool warned;
};

TEST(ConfigLoader, CountsOutsideTheirRangeAreClampedWithOneWarning) {
  // The range is 0 to 64 with both ends allowed: 100000 becomes 64 with a warning, while 64 itself
  // passes silently. A text that is no number gives 0 without a warning.
  const CountCase cases[] = {{"\"3\"", 3, false},      {"\"-5\"", 0, true}, {"-5", 0, true},
                             {"\"100000\"", 64, true}, {"\"x\"", 0, false}, {"\"64\"", 64, false}};
  for (const CountCase& c : cases) {
    ConfigFolder folder(std::string(R"({"SkinsCountHamdicap": )") + c.text + "}");
    // Asked twice, so that a warning repeated on each lookup would show up as a count of 2.
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(ConfigLoader::GetCount(folder.engine(), "SkinsCountHamdicap"), c.expected) << c.text;
    EXPECT_EQ(folder.log().warnings(), c.warned ? 1 : 0) << c.text;
  }
}

TEST(ConfigLoader, OnlyTheTextOneMarksAFinalBuild) {
  // Values are compared after they become texts: the number 1 turns into "1" and passes, true
  // turns into "true" and does not, and "01" is not read as a number.
  const std::pair<const char*, bool> cases[] = {
      {R"({"isFinalVersion":"1"})", true},   {R"({"isFinalVersion":1})", true},
      {R"({"isFinalVersion":true})", false}, {R"({"isFinalVersion":"01"})", false},
      {R"({"isFinalVersion":"0"})", false},
  };
  for (auto& [text, final] : cases) {
    ConfigFolder folder(std::string{text});
    // The flags are set by loading, and no lookup has caused a load yet.
    ConfigLoader::LoadFile(folder.engine());
    EXPECT_TRUE(ConfigLoader::state(folder.engine()).isLoadedConfig) << text;
    EXPECT_EQ(ConfigLoader::state(folder.engine()).isFinalVersionProject, final) << text;
  }
}

TEST(ConfigLoader, SetParameterReplacesOrAppends) {
  ConfigFolder folder(R"({"a":"1","b":"2"})");
  // Nothing has been looked up before this, so the call itself has to bring in the file's table
  // before changing it.
  ConfigLoader::SetParameter(folder.engine(), "a", "9");
  ConfigLoader::SetParameter(folder.engine(), "c", "3");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), "a"), "9");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), "b"), "2");  // the file was merged into, not hidden
  // A replaced key moves to the end: "a" was first in the file and now follows "b", ahead of the
  // newly added "c".
  EXPECT_EQ(ConfigLoader::GenerateJsonObj(folder.engine()), R"({"b":"2","a":"9","c":"3"})");
}

TEST(ConfigLoader, StringToStructSplitsPairsAndStopsAValueAtTheSecondColon) {
  ConfigFolder folder(R"({})");
  ConfigLoader::StringToStruct(folder.engine(), "skinName_0:Sand,skinsInResorces:4");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), "skinName_0"), "Sand");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), "skinsInResorces"), "4");
  // "url:http:x" keeps only "http", spaces stay part of both key and value, and neither "nocolon"
  // nor the empty piece after the last comma adds an entry.
  ConfigLoader::StringToStruct(folder.engine(), "url:http:x, spaced : kept ,nocolon,");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), "url"), "http");
  EXPECT_EQ(ConfigLoader::GetParameter(folder.engine(), " spaced "), " kept ");
  // Two entries from the first call and two from the second: a later call adds to the table and
  // does not start it afresh.
  EXPECT_EQ(ConfigLoader::configDict(folder.engine())->size(), 4u);
}

TEST(ConfigLoader, SaveThenLoadGivesBackTheTableAsTexts) {
  ConfigFolder folder(R"({"skinsInResorces":4,"useSkinsCountHandicap":true,"skinName_0":"Sandstone"})");
  // Called only to load the table; without it the save would write an empty object.
  ConfigLoader::GetParameter(folder.engine(), "skinsInResorces");
  ConfigLoader::SaveToConfigFile(folder.engine());
  fs::path written = folder.root() / "data" / "Resources" / "ProjectConfig.txt";
  ASSERT_TRUE(fs::exists(written));

  // A second engine with no configuration of its own: copy_file fails if its target exists, and
  // the table read here can then come only from the written file.
  ConfigFolder reread(std::nullopt);
  fs::copy_file(written, reread.root() / "ProjectConfig.txt");
  ConfigLoader::LoadFile(reread.engine());
  ASSERT_NE(ConfigLoader::configDict(reread.engine()), nullptr);
  EXPECT_EQ(*ConfigLoader::configDict(reread.engine()), *ConfigLoader::configDict(folder.engine()));
  EXPECT_EQ(ConfigLoader::GetParameter(reread.engine(), "useSkinsCountHandicap"), "true");
}

// Printing or saving the table must not reorder the file: members stay in the file's order.
TEST(ConfigLoader, TheTableKeepsTheFilesMemberOrder) {
  // skinName_1 stands before skinName_0 on purpose, so a table sorted by key would fail. All
  // values are texts and there are no spaces between members, which lets the output be compared
  // character by character.
  const std::string file = R"({"skinsInResorces":"4","SkinsCountHamdicap":"2","isFinalVersion":"0",)"
                           R"("AdmobAdsId":"x","skinName_1":"Ink","skinName_0":"Sand"})";
  ConfigFolder folder(file);
  ConfigLoader::GetParameter(folder.engine(), "skinsInResorces");
  std::vector<std::string> keys;
  for (const auto& [key, value] : *ConfigLoader::configDict(folder.engine())) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"skinsInResorces", "SkinsCountHamdicap", "isFinalVersion", "AdmobAdsId",
                                            "skinName_1", "skinName_0"}));
  EXPECT_EQ(ConfigLoader::GenerateJsonObj(folder.engine()), file);
  ConfigLoader::SaveToConfigFile(folder.engine());
  std::ifstream in(folder.root() / "data" / "Resources" / "ProjectConfig.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), file);
}

// A lookup in the same folder would give the built-in configuration; saving neither loads nor
// falls back, so that configuration does not end up in the file.
TEST(ConfigLoader, SaveWithoutATableWritesAnEmptyObject) {
  ConfigFolder folder(std::nullopt);
  ConfigLoader::SaveToConfigFile(folder.engine());
  std::ifstream in(folder.root() / "data" / "Resources" / "ProjectConfig.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "{}");
}

TEST(ConfigLoader, AFailedWriteIsLoggedAndTheCallerGoesOn) {
  ConfigFolder folder(R"({"a":"1"})");
  // A file where the folder should be: neither the folder nor the file can be made.
  fs::path blocked = folder.root() / "blocked";
  std::ofstream(blocked) << "x";
  // Set before the save, which takes its folder from here. A path that runs through a regular file
  // cannot be created whatever the user's rights, so the failure does not depend on who runs the
  // test.
  ConfigLoader::state(folder.engine()).pathToConfig = (blocked / "Resources").string();
  EXPECT_NO_THROW(ConfigLoader::SaveToConfigFile(folder.engine()));
  EXPECT_TRUE(folder.log().contains("The configuration was not saved"));
}

}  // namespace
}  // namespace twofold
