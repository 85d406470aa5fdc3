// The real binary on a disk that misbehaves (full, I/O errors, read-only, locked by another
// game) and with other games on the same data folder: the player's stored values must all be
// there when the game is started again, and the scores of every game that ended must be kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/core/log.h"
#include "platform/storage/json.h"
#include "platform/storage/pref_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using twofold::Json;

// A running game: spawned with the fault shim preloaded, followed through its trace.
class Game {
 public:
  Game(const fs::path& dir, const fs::path& data, const fs::path& script, int seed, const fs::path& control)
      : trace_(dir / ("trace-" + std::to_string(seed) + ".jsonl")),
        err_(dir / ("err-" + std::to_string(seed) + ".txt")),
        follower_(trace_) {
    std::vector<std::string> args = {
        TWOFOLD_BINARY, "--headless", "--resources", TWOFOLD_RESOURCES,    "--data-dir", data.string(),
        "--scene",      "Game",       "--seed",      std::to_string(seed), "--script",   script.string(),
        "--frames",     "20000",      "--trace",     trace_.string()};
    // Under the sanitizers the shim comes before their runtime; say that is meant, keeping
    // whatever sanitizer options the caller set (the first of two ASAN_OPTIONS would win).
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
        asan += ":" + entry.substr(13);
      else if (entry.rfind("LD_PRELOAD=", 0) != 0)
        env.push_back(entry);
    }
    env.push_back(asan);
    env.push_back("LD_PRELOAD=" TWOFOLD_IO_FAULT_SHIM);
    env.push_back("TWOFOLD_FAULT_DIR=" + data.string());
    env.push_back("TWOFOLD_FAULT_CONTROL=" + control.string());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Game() {
    if (pid_ > 0) end(SIGKILL);
  }

  // Waits until the newest traced frame passes `until`; false when the game ended first.
  template <class Until>
  bool waitFor(Until until) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto last = follower_.newestLine(); last && until(*last)) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void pause() { kill(pid_, SIGSTOP); }
  void resume() { kill(pid_, SIGCONT); }
  // Lets the game run to its last frame, or kills it; then every whole traced line.
  std::vector<Json> end(int signal = 0) {
    if (pid_ > 0) {
      if (signal) kill(pid_, signal);
      kill(pid_, SIGCONT);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    return e2e::BinaryTest::readTrace(trace_);
  }
  std::string log() const { return e2e::BinaryTest::slurp(err_); }

 private:
  fs::path trace_, err_;
  e2e::TraceFollower follower_;
  pid_t pid_ = -1;
};

std::vector<int> tableOf(const twofold::PrefStore& store) {
  std::vector<int> table;
  for (int i = 0; i < 10; ++i) table.push_back(store.getInt("Highscore" + std::to_string(i)));
  return table;
}

bool holds(const std::vector<int>& table, int score) {
  return std::find(table.begin(), table.end(), score) != table.end();
}

class StoreFaultTest : public e2e::BinaryTest {
 protected:
  void SetUp() override {
    BinaryTest::SetUp();
    // Random keys, one every other frame, play a 4x4 board to its end in a few hundred frames.
    std::mt19937 rng(7);
    std::ofstream out(script());
    const char* keys[] = {"Left", "Down", "Right", "Up"};
    for (int f = 2; f < 20000; f += 2) out << f << " key " << keys[rng() % 4] << "\n";
    out.close();
    seed(dir_ / "data");
    setControl("none");
  }
  fs::path script() const { return dir_ / "play.txt"; }
  fs::path control() const { return dir_ / "fault.txt"; }
  void setControl(const std::string& fault) { std::ofstream(control(), std::ios::trunc) << fault; }

  // What the player had before: a skin, a board size and a short table.
  static void seed(const fs::path& data) {
    twofold::Log log;
    log.setEcho(false);
    twofold::PrefStore store(log);
    store.open(data / "prefs.sqlite");
    store.setString("CurrentSkinName", "Seeded");
    store.setInt("currentSkin", 1);
    for (int i = 0; i <= 10; ++i) store.setInt("Highscore" + std::to_string(i), i == 0 ? 7 : i == 1 ? 5 : 0);
    store.flush();
  }

  // The store as the next start of the game finds it.
  void expectSeedKept(const twofold::PrefStore& store) {
    EXPECT_EQ(store.getString("CurrentSkinName"), "Seeded");
    EXPECT_EQ(store.getInt("currentSkin"), 1);
    EXPECT_TRUE(holds(tableOf(store), 7) && holds(tableOf(store), 5)) << "the stored table lost its scores";
  }
  void expectNothingMovedAside() {
    for (auto& entry : fs::directory_iterator(dir_ / "data"))
      EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
  }
};

struct FaultCase {
  const char* name;
  const char* atStart;  // the fault while the game starts
  const char* inPlay;   // the fault from frame 100 on, through the game over
  const char* later;    // the fault from 100 frames after the game over on
  bool scoreKept;       // whether the game's score can be on disk afterwards
  const char* logged;   // what the log must say: SQLite's own words for the error (the system's
                        // words follow them when the failing call left its errno behind)
};

// Each case: the game starts on the seeded store under one fault, plays under a second one
// from frame 100 through its game over and 100 frames on, then under a third for 300 more
// frames, and is killed (paused while a fault changes); then the game is started again, and
// the store must hold the seed and, whenever the disk let it, the score.
TEST_F(StoreFaultTest, TheStoreKeepsEverythingThroughDiskFaults) {
  const FaultCase cases[] = {
      {"disk full at start, space back during play", "ENOSPC", "ENOSPC", "none", true, "No space left on device"},
      {"disk full during play, space back", "none", "ENOSPC", "none", true, "No space left on device"},
      {"disk full during play for good", "none", "ENOSPC", "ENOSPC", false, "No space left on device"},
      {"I/O errors at start, gone during play", "EIO", "EIO", "none", true, "disk I/O error"},
      {"a few transient I/O errors at start", "EIO 3", "EIO 3", "none", true, "disk I/O error"},
      {"a few transient I/O errors at the game over", "none", "EIO 2", "EIO 2", true, "disk I/O error"},
      {"I/O errors throughout", "EIO", "EIO", "EIO", false, "disk I/O error"},
      {"read-only folder, writable during play", "EROFS", "EROFS", "none", true, "cannot be written"},
      {"read-only folder throughout", "EROFS", "EROFS", "EROFS", false, "cannot be written"},
  };
  int seedNo = 500;
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path data = dir_ / "data";
    fs::remove_all(data);
    seed(data);
    setControl(c.atStart);
    Game game(dir_, data, script(), ++seedNo, control());
    ASSERT_TRUE(game.waitFor([&](const Json& j) { return j.at("frame").get<long>() >= 100; }));
    game.pause();
    setControl(c.inPlay);
    game.resume();
    long overAt = 0;
    int score = -1;
    ASSERT_TRUE(game.waitFor([&](const Json& j) {
      if (!j.value("gameOver", false)) return false;
      overAt = j.at("frame").get<long>();
      score = j.at("score").get<int>();
      return true;
    })) << "no game over";
    long switchedAt = 0;
    ASSERT_TRUE(game.waitFor([&](const Json& j) { return (switchedAt = j.at("frame").get<long>()) > overAt + 100; }));
    game.pause();
    setControl(c.later);
    game.resume();
    // Long enough for several tries at writing, however far the game ran before it was paused.
    ASSERT_TRUE(game.waitFor([&](const Json& j) { return j.at("frame").get<long>() > switchedAt + 300; }));
    std::vector<Json> trace = game.end(SIGKILL);
    ASSERT_GE(trace.size(), 2u);
    // What the player saw: the stored values from the first frame, the new score in the table.
    const Json& first = trace.front().at("prefs");
    EXPECT_EQ(first.value("CurrentSkinName", ""), "Seeded");
    EXPECT_EQ(first.value("Highscore0", 0), 7);
    const Json& shown = trace.back().at("prefs");
    EXPECT_GE(shown.value("Highscore0", 0), score);
    std::string log = game.log();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("moved it to"), std::string::npos) << log;

    setControl("none");
    twofold::Log relaunchLog;
    relaunchLog.setEcho(false);
    twofold::PrefStore store(relaunchLog);
    store.open(data / "prefs.sqlite");
    EXPECT_TRUE(store.onDisk());
    expectSeedKept(store);
    if (c.scoreKept) {
      EXPECT_TRUE(holds(tableOf(store), score)) << "score " << score << " was shown and is lost\n" << log;
    }
    expectNothingMovedAside();
  }
}

// Another game holds the store locked while this one starts and plays: the table still shows,
// and the score is written once the lock goes.
TEST_F(StoreFaultTest, AStoreLockedByAnotherGameIsReadAndWrittenLater) {
  fs::path data = dir_ / "data";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  Game game(dir_, data, script(), 42, control());
  int score = -1;
  ASSERT_TRUE(game.waitFor([&](const Json& j) {
    score = j.value("score", -1);
    return j.value("gameOver", false);
  }));
  game.pause();
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  game.resume();
  std::vector<Json> trace = game.end();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().at("prefs").value("CurrentSkinName", ""), "Seeded") << "the locked table was not shown";

  twofold::Log log;
  log.setEcho(false);
  twofold::PrefStore store(log);
  store.open(data / "prefs.sqlite");
  expectSeedKept(store);
  EXPECT_TRUE(holds(tableOf(store), score));
  expectNothingMovedAside();
}

// Three games on one data folder end at about the same time: every score of every game, and
// the scores stored before, are in the table afterwards.
TEST_F(StoreFaultTest, GamesFinishingTogetherKeepEachOthersScores) {
  fs::path data = dir_ / "data";
  std::vector<std::unique_ptr<Game>> games;
  for (int seed : {11, 12, 13}) games.push_back(std::make_unique<Game>(dir_, data, script(), seed, control()));
  std::vector<int> scores;
  for (auto& game : games) {
    std::vector<Json> trace = game->end();
    auto over = std::find_if(trace.begin(), trace.end(), [](const Json& j) { return j.value("gameOver", false); });
    ASSERT_NE(over, trace.end()) << "a game did not end";
    scores.push_back(over->at("score").get<int>());
  }
  twofold::Log log;
  log.setEcho(false);
  twofold::PrefStore store(log);
  store.open(data / "prefs.sqlite");
  expectSeedKept(store);
  for (int score : scores) EXPECT_TRUE(holds(tableOf(store), score)) << score << " was dropped by another game";
  // The log stays near the store's own size, whatever the games wrote.
  std::error_code ec;
  EXPECT_LT(fs::file_size(data / "prefs.sqlite-wal", ec), 256u * 1024u);
}

}  // namespace
