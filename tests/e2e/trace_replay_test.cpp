// Headless runs are frame-exact: a seeded script's trace matches, line for line, a recorded one,
// so a change to how the loop runs (sleeping between frames, drawing only what changed) cannot
// shift what a game does by a single frame. Re-record only for a change meant to alter what a
// seeded game does or what its trace holds. Each line is kept as its
// FNV-1a 64 digest (tests/e2e/data/seeded_game_trace.fnv), so the first frame that differs
// is named without keeping a megabyte of trace in the repository.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

uint64_t fnv1a64(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::vector<std::string> linesOf(const fs::path& file, bool skipComments) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!(skipComments && line.rfind('#', 0) == 0)) out.push_back(line);
  return out;
}

class TraceReplay : public e2e::BinaryTest {};

TEST_F(TraceReplay, ASeededGameTracesTheSameBytesAsBefore) {
  const fs::path fixtures = fs::path(__FILE__).parent_path() / "data";
  std::vector<std::string> expected = linesOf(fixtures / "seeded_game_trace.fnv", true);
  ASSERT_EQ(expected.size(), 1200u) << "the digest fixture is missing or cut short";

  fs::path trace = dir_ / "trace.jsonl";
  Outcome r = run("--headless --scene Menu --seed 5 --frames 1200 " + data() + " --script '" +
                  (fixtures / "seeded_game.script").string() + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines = linesOf(trace, false);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(hex(fnv1a64(lines[i])), expected[i]) << "the trace first differs after frame " << i + 1 << ":\n"
                                                   << lines[i];
}

}  // namespace
