// The real binary killed with SIGKILL in the middle of play and right after a game over: the
// store must always open again and keep every high score that the previous frame showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/kill_support.h"
#include "platform/core/log.h"
#include "platform/storage/json.h"
#include "platform/storage/pref_store.h"

namespace {

namespace fs = std::filesystem;
using twofold::Json;

class KillTest : public e2e::BinaryTest {
 protected:
  void SetUp() override {
    BinaryTest::SetUp();
    // Random keys, one every other frame, play a 4x4 board to its end in a few hundred moves.
    std::mt19937 rng(7);
    std::ofstream script(dir_ / "play.txt");
    const char* keys[] = {"Left", "Down", "Right", "Up"};
    for (int f = 2; f < 20000; f += 2) script << f << " key " << keys[rng() % 4] << "\n";
  }
  // Starts a game on `data`, kills it once `stop` says so, and returns what it traced.
  template <class Stop>
  std::vector<Json> playAndKill(const fs::path& data, int seed, Stop stop) {
    fs::path traceFile = dir_ / ("trace-" + std::to_string(seed) + ".jsonl");
    std::vector<std::string> args = {
        TWOFOLD_BINARY, "--headless", "--resources", TWOFOLD_RESOURCES,    "--data-dir", data.string(),
        "--scene",      "Game",       "--seed",      std::to_string(seed), "--script",   (dir_ / "play.txt").string(),
        "--frames",     "20000",      "--trace",     traceFile.string()};
    e2e::runAndKill(args, traceFile, stop);
    return readTrace(traceFile);
  }

  // The store opens cleanly and holds at least every high score the second-last frame showed.
  void expectStoreKeeps(const fs::path& data, const std::vector<Json>& lines) {
    ASSERT_GE(lines.size(), 2u);
    const Json& shown = lines[lines.size() - 2].at("prefs");
    twofold::Log log;
    log.setEcho(false);
    twofold::PrefStore store(log);
    store.open(data / "prefs.sqlite");
    ASSERT_TRUE(store.onDisk());
    EXPECT_EQ(log.warnings(), 0) << log.lines().front().text;
    for (auto& [key, value] : shown.items()) {
      if (key.rfind("Highscore", 0) != 0 && key != "CurrentScore") continue;
      EXPECT_GE(store.getInt(key), value.get<int>()) << key << " was on screen and is lost";
    }
  }
};

TEST_F(KillTest, KilledAtRandomFramesTheStoreOpensAndKeepsItsScores) {
  std::mt19937 rng(2024);
  fs::path data = dir_ / "data";  // one data folder across all kills, as one player's phone
  int kills = 0;
  for (int round = 0; round < 8; ++round) {
    long at = 30 + static_cast<long>(rng() % 1500);
    auto lines = playAndKill(data, 100 + round, [&](const Json& last) { return last.at("frame") >= at; });
    expectStoreKeeps(data, lines);
    ++kills;
  }
  EXPECT_EQ(kills, 8);
}

TEST_F(KillTest, KilledRightAfterAGameOverTheScoreIsStored) {
  fs::path data = dir_ / "data";
  for (int round = 0; round < 3; ++round) {
    auto lines = playAndKill(data, 300 + round, [](const Json& last) { return last.value("gameOver", false); });
    ASSERT_TRUE(lines.back().value("gameOver", false)) << "no game over within the script";
    expectStoreKeeps(data, lines);
    twofold::Log log;
    log.setEcho(false);
    twofold::PrefStore store(log);
    store.open(data / "prefs.sqlite");
    EXPECT_EQ(store.getInt("CurrentScore"), lines.back().at("score").get<int>());
    EXPECT_GE(store.getInt("Highscore0"), lines.back().at("score").get<int>());
  }
}

}  // namespace
