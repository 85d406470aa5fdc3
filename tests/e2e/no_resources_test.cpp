// A game started where it finds no resources says once where it looked and stops.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

class NoResources : public e2e::BinaryTest {};

TEST_F(NoResources, SaysWhereItLookedAndHowToPointItAndExitsNonZero) {
  // A copy of the binary far from the checkout, so no resources/ folder lies above it.
  const fs::path bin = dir_ / "bin" / "twofold";
  fs::create_directories(bin.parent_path());
  fs::copy_file(TWOFOLD_BINARY, bin);
  const fs::path err = dir_ / "err.txt";
  struct Case {
    const char* what;
    std::string resources;
  };
  for (const Case& c : {Case{"none found", ""},
                        Case{"a folder that is not there", "--resources '" + (dir_ / "nowhere").string() + "'"}}) {
    SCOPED_TRACE(c.what);
    const std::string cmd = "cd '" + dir_.string() + "' && '" + bin.string() + "' --headless --frames 5 " +
                            c.resources + " " + data() + " 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string said = slurp(err);
    EXPECT_NE(said.find("no game resources"), std::string::npos) << said;
    EXPECT_NE(said.find("--resources DIR"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, not one per picture:\n" << said;
  }
}

}  // namespace
