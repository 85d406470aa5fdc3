/*
 * Reads the .h and .cpp files under src line by line and collects the places where a preference
 * key is spelled as a string literal. One test does it all, and its failure message lists file,
 * line number and text, so one run shows the whole set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace twofold {
namespace {

namespace fs = std::filesystem;

// Keys are named once, in persistence/pref_keys.h; a literal key elsewhere is a typo waiting.
TEST(PrefKeys, NoStoreCallInTheSourcesSpellsItsKeyAsALiteral) {
  // A quote must follow the opening bracket, with only white space between: getInt("Score")
  // matches, a call that passes a named constant does not.
  static const std::regex literalKey(R"((getInt|setInt|getString|setString|hasKey|deleteKey)\(\s*")");
  static const std::regex highscore(R"("Highscore\d*")");
  const fs::path src = fs::path(TWOFOLD_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::exists(src / "persistence/pref_keys.h"));
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || path.filename() == "pref_keys.h") continue;
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    std::ifstream in(path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
      if (std::regex_search(text, literalKey) || std::regex_search(text, highscore))
        found += "  " + fs::relative(path, src).generic_string() + ":" + std::to_string(line) + ": " + text + "\n";
  }
  EXPECT_TRUE(found.empty()) << "preference keys written as literals (use PrefKey::...):\n" << found;
}

}  // namespace
}  // namespace twofold
