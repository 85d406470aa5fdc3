/*
 * Checks which data folder is chosen for different settings of XDG_DATA_HOME and HOME, as a table
 * of cases run in one loop. Where HOME is of no use, the expected path is built from the password
 * database.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/storage/files.h"
#include "support/env_var.h"

namespace twofold {
namespace {

struct FolderCase {
  const char* what;
  // No value means the variable is unset, which is a different case from an empty string.
  std::optional<std::string> xdgDataHome, home;
  std::string expected;  // "<pw>" stands for the home in the password database
};

TEST(DataFolder, FollowsTheXdgRulesAndFindsAHomeWithoutHome) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string pw = entry->pw_dir;
  const FolderCase cases[] = {
      {"XDG_DATA_HOME", "/data/x", "/home/p", "/data/x/twofold"},
      {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/p", "/home/p/.local/share/twofold"},
      {"an empty XDG_DATA_HOME is ignored", "", "/home/p", "/home/p/.local/share/twofold"},
      {"no HOME", std::nullopt, std::nullopt, "<pw>/.local/share/twofold"},
      {"a relative HOME", std::nullopt, "somewhere", "<pw>/.local/share/twofold"},
  };
  for (const FolderCase& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome), home("HOME", c.home);
    std::string expected = c.expected;
    // The mark is four characters long, so with a home of /home/p the result is
    // /home/p/.local/share/twofold.
    if (expected.rfind("<pw>", 0) == 0) expected = pw + expected.substr(4);
    EXPECT_EQ(files::defaultDataFolder().string(), expected) << c.what;
    EXPECT_TRUE(files::defaultDataFolder().is_absolute()) << c.what;
  }
}

}  // namespace
}  // namespace twofold
