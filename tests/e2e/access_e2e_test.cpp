// The real binary with the players' access settings: reduced animations keep the game exactly
// as it is (every frame's state, every wait), and a tap on an arrow button plays its key's move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using twofold::Json;

class AccessE2e : public BinaryTest {};

// The seeded game of the trace replay, played once with full and once with reduced animations:
// frame for frame the same scene, board, score, labels, buttons and stored values, the end of
// the game, the advertisement and the continue included. Only the choice itself is stored apart.
TEST_F(AccessE2e, ReducedAnimationsTraceTheSameGameFrameForFrame) {
  const fs::path script = fs::path(__FILE__).parent_path() / "data" / "seeded_game.script";
  std::vector<std::vector<Json>> traces;
  for (const char* set : {"", "--set Animations=1"}) {
    const fs::path trace = dir_ / "trace.jsonl";
    fs::remove_all(dir_ / "data");
    Outcome r = run(std::string("--headless --scene Menu --seed 5 --frames 1200 ") + set + " " + data() +
                    " --script '" + script.string() + "' --trace '" + trace.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    traces.push_back(readTrace(trace));
  }
  ASSERT_EQ(traces[0].size(), 1200u);
  ASSERT_EQ(traces[1].size(), 1200u);
  bool sawGameOver = false;
  for (size_t i = 0; i < 1200; ++i) {
    Json reduced = traces[1][i];
    ASSERT_EQ(reduced["prefs"].value("Animations", -1), 1);
    reduced["prefs"].erase("Animations");
    ASSERT_EQ(traces[0][i], reduced) << "differs at frame " << i + 1;
    sawGameOver |= traces[0][i]["gameOver"].is_boolean() && traces[0][i]["gameOver"].get<bool>();
  }
  EXPECT_TRUE(sawGameOver) << "the script should reach the end of a game";
}

// In a window the desktop's own "fewer animations" is the default (here GTK's settings file,
// with no GNOME tool on the path); an automated headless run never reads the desktop.
TEST_F(AccessE2e, TheDesktopsFewerAnimationsAreTheDefaultInAWindowOnly) {
  fs::create_directories(dir_ / "config" / "gtk-3.0");
  write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string keptConfig = config ? config : "";
  setenv("PATH", "/nonexistent", 1);
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  auto animationsLabel = [&](const std::string& mode) {
    fs::path dump = dir_ / "dump.json";
    fs::remove_all(dir_ / "data");
    Outcome r = run(mode + " --scene OptionsScene --frames 10 " + data() + " --dump '" + dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return Json::parse(slurp(dump))["labels"].value("OptionsCanvas/AnimationsSwitch/AnimationsSwitchLabel", "?");
  };
  const std::string windowed = animationsLabel(""), headless = animationsLabel("--headless");
  write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n");
  const std::string windowedOn = animationsLabel("");
  setenv("PATH", path.c_str(), 1);
  if (config)
    setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(windowed, "Animations: reduced");
  EXPECT_EQ(headless, "Animations: full");
  EXPECT_EQ(windowedOn, "Animations: full");
}

// Where the buttons are, from the dump's layout: centres in script pixels (y up).
std::map<std::string, std::pair<float, float>> arrowCentres(const Json& dump, int height) {
  std::map<std::string, std::pair<float, float>> out;
  for (const Json& e : dump.at("layout")) {
    const std::string path = e["path"];
    const size_t at = path.rfind('/');
    const std::string name = path.substr(at + 1);
    if (path.find("ArrowButtons/") == std::string::npos || !e.contains("button")) continue;
    const float x = e["rect"][0].get<float>() + e["rect"][2].get<float>() * 0.5f;
    const float y = e["rect"][1].get<float>() + e["rect"][3].get<float>() * 0.5f;
    out[name] = {x, static_cast<float>(height) - y};
  }
  return out;
}

// The boards and scores a trace went through, each once.
std::vector<Json> playedBoards(const std::vector<Json>& trace) {
  std::vector<Json> out;
  for (const Json& line : trace) {
    if (line.value("scene", "") != "Game" || !line["board"].is_object()) continue;
    Json state{{"cells", line["board"]["cells"]}, {"score", line["score"]}};
    if (out.empty() || out.back() != state) out.push_back(std::move(state));
  }
  return out;
}

// At a phone's size: the same game by the arrow keys and by taps on the four buttons.
TEST_F(AccessE2e, ATapOnEachArrowButtonPlaysWhatItsKeyPlays) {
  const std::string common = "--headless --scene Menu --seed 12 --size 390x844 --set ArrowButtons=1 ";
  fs::path first = write("first.txt", "30 click PlayClassicBtn\n");
  fs::path dump = dir_ / "dump.json";
  Outcome r = run(common + data() + " --frames 90 --script '" + first.string() + "' --dump '" + dump.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  auto centres = arrowCentres(Json::parse(slurp(dump)), 844);
  ASSERT_EQ(centres.size(), 4u) << "four arrow buttons on the game screen";

  const char* keys[] = {"Left", "Right", "Up", "Down"};
  std::string byKeys = "30 click PlayClassicBtn\n", byTaps = byKeys;
  std::mt19937 pick(6);
  long frame = 90;
  for (int i = 0; i < 40; ++i, frame += 12) {
    const char* k = keys[pick() % 4];
    const auto [x, y] = centres["Arrow" + std::string(k) + "Button"];
    byKeys += std::to_string(frame) + " key " + k + "\n";
    byTaps += std::to_string(frame) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  std::vector<std::vector<Json>> played;
  for (const std::string& script : {byKeys, byTaps}) {
    fs::remove_all(dir_ / "data");
    fs::path file = write("play.txt", script), trace = dir_ / "trace.jsonl";
    r = run(common + data() + " --script '" + file.string() + "' --trace '" + trace.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    played.push_back(playedBoards(readTrace(trace)));
  }
  ASSERT_GE(played[0].size(), 20u) << "the keys should make most of their moves";
  EXPECT_EQ(played[0], played[1]);
}

}  // namespace
}  // namespace e2e
