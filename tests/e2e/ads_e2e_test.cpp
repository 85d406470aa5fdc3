// A whole game through the real binary: played to its end from the menu, the game-over panel,
// the rewarded test advertisement watched to the end, and play going on after the continue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/storage/json.h"

namespace {

namespace fs = std::filesystem;
using twofold::Json;

class AdsE2e : public e2e::BinaryTest {
 protected:
  void SetUp() override {
    BinaryTest::SetUp();
    // From the menu into a classic 4x4 game, once the test network has its advertisements ready
    // (the reward button keeps the readiness it saw when the game began), then random moves
    // until long after the game ends.
    std::mt19937 rng(11);
    const char* keys[] = {"Left", "Down", "Right", "Up"};
    moves_ << "60 click PlayClassicBtn\n";
    for (int f = 80; f < 8000; f += 2) moves_ << f << " key " << keys[rng() % 4] << "\n";
  }

  // Runs the game on a fresh data folder; returns the trace.
  std::vector<Json> play(const std::string& name, const std::string& script, long frames,
                         const std::string& screenshot = "") {
    fs::path s = write(name + ".txt", script), trace = dir_ / (name + ".jsonl"), data = dir_ / (name + "-data");
    Outcome r = run("--headless --data-dir '" + data.string() + "' --scene Menu --seed 5 --frames " +
                    std::to_string(frames) + " --script '" + s.string() + "' --trace '" + trace.string() + "'" +
                    (screenshot.empty() ? "" : " --screenshot '" + screenshot + "'"));
    EXPECT_EQ(r.code, 0) << name << "\n" << r.err;
    return readTrace(trace);
  }

  // The script's moves up to and including `frame`.
  std::string movesUntil(long frame) {
    std::istringstream in(moves_.str());
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (std::stol(line) <= frame) out += line + "\n";
    return out;
  }

  static int numbers(const Json& line) {
    int n = 0;
    for (const auto& column : line.at("board").at("cells"))
      for (const auto& v : column) n += v.get<int>() != 0;
    return n;
  }

  std::ostringstream moves_;
};

TEST_F(AdsE2e, GameOverThenTheRewardedAdvertisementContinuesTheGame) {
  // First find the frame at which the game ends with these moves.
  std::vector<Json> first = play("find", moves_.str(), 8000);
  long over = -1;
  for (const auto& line : first)
    if (line.at("scene") == "Game" && line.value("gameOver", false)) {
      over = line.at("frame").get<long>();
      break;
    }
  ASSERT_GT(over, 0) << "random moves never ended the game";

  // Same seed and moves, then: the reward button, the whole advertisement, its close button,
  // and a few more moves.
  long reward = over + 10, close = reward + 60 * 5 + 30, end = close + 200;
  std::ostringstream script;
  script << movesUntil(over) << reward << " click RewardButton\n" << close << " click TestAdClose\n";
  const char* keys[] = {"Left", "Up", "Right", "Down"};
  for (long f = close + 20, k = 0; f < end - 20; f += 12, ++k) script << f << " key " << keys[k % 4] << "\n";

  fs::path panelShot = dir_ / "panel.png", adShot = dir_ / "ad.png", afterShot = dir_ / "after.png";
  play("panel", movesUntil(over), over + 5, panelShot.string());
  play("ad", script.str(), reward + 120, adShot.string());
  std::vector<Json> trace = play("continue", script.str(), end, afterShot.string());
  for (const auto& shot : {panelShot, adShot, afterShot}) EXPECT_GT(fs::file_size(shot), 10000u) << shot;
  if (const char* keep = std::getenv("TWOFOLD_KEEP_SHOTS"))
    for (const auto& shot : {panelShot, adShot, afterShot})
      fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);

  ASSERT_GE(static_cast<long>(trace.size()), end - 1);
  const Json& atOver = trace[over - 1];
  ASSERT_TRUE(atOver.at("gameOver").get<bool>());
  EXPECT_TRUE(atOver.at("buttons").contains("Canvas/GameOverPanel/GameOverCard/RewardButton") ||
              atOver.dump().find("RewardButton") != std::string::npos);
  const Json& duringAd = trace[reward + 60];
  EXPECT_NE(duringAd.dump().find("TestAdClose"), std::string::npos) << "the advertisement is on screen";
  EXPECT_TRUE(duringAd.at("gameOver").get<bool>());

  // The continue: one to four numbers gone, the same score, the panel gone, and moves again.
  long resumed = -1;
  for (long f = close; f < end; ++f)
    if (!trace[f - 1].at("gameOver").get<bool>()) {
      resumed = f;
      break;
    }
  ASSERT_GT(resumed, 0) << "the game never continued";
  const Json& after = trace[resumed - 1];
  int gone = numbers(atOver) - numbers(after);
  EXPECT_GE(gone, 1);
  EXPECT_LE(gone, 4);
  EXPECT_EQ(after.at("score"), atOver.at("score"));
  EXPECT_TRUE(after.at("gamePlayed").get<bool>());
  EXPECT_EQ(after.dump().find("PanelRestartButton"), std::string::npos) << "the game-over panel is hidden";
  EXPECT_NE(trace.back().at("board"), after.at("board")) << "keys move the board again";
  EXPECT_GE(trace.back().at("prefs").at("Highscore0").get<int>(), atOver.at("score").get<int>());
}

}  // namespace
