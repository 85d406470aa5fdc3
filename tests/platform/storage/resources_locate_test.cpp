/*
 * Checks how the resource folder is found from the path of the program, on folder trees built
 * below a scratch root, and that a running program can find its own file. The binary's folder is
 * made for each case but the binary is not, so the search has to work from the path alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/files.h"
#include "platform/storage/resources.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class LocateResources : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("twofold_locate_" + std::to_string(getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // A folder below the scratch root, with a ProjectConfig.txt in it when `withConfig`.
  fs::path folder(const std::string& relative, bool withConfig = false) {
    fs::path p = root_ / relative;
    fs::create_directories(p);
    if (withConfig) std::ofstream(p / "ProjectConfig.txt") << "{}";
    return p;
  }
  fs::path root_;
};

TEST_F(LocateResources, FindsAnInstalledCopyBesideTheBinarysFolderBeforeACheckout) {
  // One folder tree and the folder that must be chosen. An installed folder counts when it holds
  // ProjectConfig.txt; the checkouts are made without one and are still found, one level above the
  // binary's folder (p/resources) or two (src/resources).
  struct Case {
    const char* name;
    const char* binary;     // below the scratch root
    const char* installed;  // share folder made for it, or null
    bool installedHasConfig;
    const char* checkout;  // a resources/ folder made for it, or null
    const char* expected;  // below the scratch root
  };
  const Case cases[] = {
      {"unpacked package", "usr/games/twofold", "usr/share/twofold", true, nullptr, "usr/share/twofold"},
      {"cmake --install", "opt/t/bin/twofold", "opt/t/share/twofold", true, nullptr, "opt/t/share/twofold"},
      {"build tree", "src/build/default/twofold", nullptr, false, "src/resources", "src/resources"},
      {"both: the installed copy wins", "p/bin/twofold", "p/share/twofold", true, "resources", "p/share/twofold"},
      {"a share/twofold that is not ours", "p/bin/twofold", "p/share/twofold", false, "p/resources", "p/resources"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders left from the row before could be found in place of this row's.
    fs::remove_all(root_);
    folder(fs::path(c.binary).parent_path().string());
    if (c.installed) folder(c.installed, c.installedHasConfig);
    if (c.checkout) folder(c.checkout);
    EXPECT_EQ(Resources::locate({}, root_ / c.binary), root_ / c.expected);
  }
}

TEST_F(LocateResources, AnExplicitFolderAlwaysWins) {
  folder("usr/share/twofold", true);
  // The installed copy beside usr/bin would be found, yet "mine" is returned as given, still
  // relative and without having to exist.
  EXPECT_EQ(Resources::locate("mine", root_ / "usr/bin/twofold"), fs::path("mine"));
}

TEST(RunningProgram, IsTheRealFileEvenWhenStartedByABareName) {
  // The bare name leads to no file by itself, so an absolute path to a regular file must come from
  // the running process.
  fs::path self = files::runningProgram("twofold");
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
}  // namespace twofold
