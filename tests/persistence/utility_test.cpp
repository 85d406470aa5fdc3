/*
 * Exercises a text file of bracketed sections, where GetLines returns the lines of one section and
 * SetLine overwrites them with a single value. The path is kept per engine and must be set before
 * either call. The LineStore fixture gives each test a fresh folder and points its engine at
 * tiles.txt there; the tests then compare the bytes on disk after each call, including calls that
 * fail.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "persistence/utility.h"
#include "platform/storage/files.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;
using Lines = std::vector<std::string>;

struct LineStore : ::testing::Test {
  Headless h;
  fs::path dir;
  fs::path file;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("twofold_utility_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "tiles.txt";
    Utility::SetPath(h.engine(), file);
  }
  void TearDown() override {
    Utility::SetPath(h.engine(), {});
    // Removing the folder's contents needs write and search rights on it, which a test may have
    // taken away.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  // Binary mode keeps the \r\n of the Windows case as given. The temporary stream closes at the
  // end of the statement, so the text is on disk before the next call.
  void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string read() {
    std::string out;
    files::readAllText(file, out);
    return out;
  }
};

TEST_F(LineStore, SectionsReadAndRewritten) {
  // Each case reads section id from file, then sets value and compares the whole file. Reading
  // drops empty lines but writing fills them: 2, an empty line and 4 read as two lines and become
  // three lines of 16.
  struct Case {
    std::string name, file, id;
    Lines lines;
    std::string value, rewritten;
  } cases[] = {
      {"two sections", "[tile]\n2\n4\n[other]\n8\n", "tile", {"2", "4"}, "16", "[tile]\n16\n16\n[other]\n8\n"},
      {"empty lines", "[tile]\n2\n\n4\n", "tile", {"2", "4"}, "16", "[tile]\n16\n16\n16\n"},
      {"the second section", "[tile]\n2\n[other] note\n8\n", "other", {"8"}, "x", "[tile]\n2\n[other] note\nx\n"},
      {"no such section", "[tile]\n2\n", "gone", {}, "16", "[tile]\n2\n"},
      {"header last", "0\n[tile]", "tile", {}, "16", "0\n[tile]\n"},
      {"a repeated header is left", "[a]\n1\n[b]\n[a]\n2\n", "a", {"1"}, "9", "[a]\n9\n[b]\n[a]\n2\n"},
      {"windows line breaks", "[tile]\r\n2\r\n", "tile", {"2"}, "4", "[tile]\n4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.file);
    EXPECT_EQ(Utility::GetLines(h.engine(), c.id), c.lines);
    EXPECT_TRUE(Utility::SetLine(h.engine(), c.id, c.value));
    EXPECT_EQ(read(), c.rewritten);
  }
  // Even asking for a section that is not there counts as normal and logs no warning.
  EXPECT_EQ(h.log().warnings(), 0);
}

// The file belongs to its engine: a second game setting its own leaves the first one's alone.
TEST_F(LineStore, TwoGamesSideBySideEachKeepTheirOwnFile) {
  write("[tile]\n2\n");
  Headless other;
  const fs::path otherFile = dir / "other.txt";
  std::ofstream(otherFile, std::ios::binary) << "[tile]\n8\n";
  Utility::SetPath(other.engine(), otherFile);
  EXPECT_EQ(Utility::GetLines(h.engine(), "tile"), Lines{"2"});
  EXPECT_EQ(Utility::GetLines(other.engine(), "tile"), Lines{"8"});
  EXPECT_TRUE(Utility::SetLine(other.engine(), "tile", "16"));
  EXPECT_EQ(read(), "[tile]\n2\n");
  EXPECT_EQ(Utility::Path(h.engine()), file);
}

TEST_F(LineStore, AMissingFileReadsEmptyAndIsCreatedWithATileSection) {
  EXPECT_EQ(Utility::GetLines(h.engine(), "tile"), Lines{});
  EXPECT_TRUE(h.log().contains("cannot read"));
  EXPECT_TRUE(Utility::SetLine(h.engine(), "anything", "32"));
  // The new section is called tile whatever id was passed, here "anything", and the value gets no
  // line break after it.
  EXPECT_EQ(read(), "[tile]\n32");
  EXPECT_EQ(Utility::GetLines(h.engine(), "tile"), Lines{"32"});
}

TEST_F(LineStore, UnusablePathsAreReportedAndNothingIsHarmed) {
  Utility::SetPath(h.engine(), {});
  EXPECT_EQ(Utility::GetLines(h.engine(), "tile"), Lines{});
  EXPECT_FALSE(Utility::SetLine(h.engine(), "tile", "2"));
  EXPECT_TRUE(h.log().contains("no file is set"));

  Utility::SetPath(h.engine(), dir);  // a folder
  EXPECT_FALSE(Utility::SetLine(h.engine(), "tile", "2"));
  EXPECT_TRUE(fs::is_directory(dir));

  Utility::SetPath(h.engine(), dir / "missing" / "deeper.txt");  // no such folder
  EXPECT_FALSE(Utility::SetLine(h.engine(), "tile", "2"));
  EXPECT_TRUE(h.log().contains("cannot write"));

  // Root passes permission checks, so these refusals can be seen only as another user.
  if (::geteuid() != 0) {
    // Exists but cannot be read: kept as it is, not replaced by a fresh section.
    Utility::SetPath(h.engine(), file);
    write("[tile]\n2\n");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_FALSE(Utility::SetLine(h.engine(), "tile", "4"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(read(), "[tile]\n2\n");
    // A folder that cannot be written to.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // The file itself is readable and writable again here, so it is the folder's missing write
    // right that makes SetLine fail.
    EXPECT_FALSE(Utility::SetLine(h.engine(), "tile", "4"));
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(read(), "[tile]\n2\n");
  }
}

}  // namespace
}  // namespace twofold
