// The real binary killed at random moments of seeded games, mid-slide and during the wait before
// the game-over panel: the relaunched game shows the board and score of the last finished move,
// on each of the three board sizes kept side by side, and every move before and after the kill
// follows our own reading of the rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/kill_support.h"
#include "e2e/reference_move.h"
#include "platform/storage/json.h"

namespace {

namespace fs = std::filesystem;
using e2e::Board;
using e2e::boardOf;
using e2e::Dir;
using e2e::followsMove;
using e2e::slide;
using twofold::Json;

const Dir kDirs[] = {Dir::Left, Dir::Right, Dir::Up, Dir::Down};

bool blocked(const Board& b) {
  for (Dir d : kDirs)
    if (slide(b, d).board != b) return false;
  return true;
}

int numbers(const Board& b) {
  int count = 0;
  for (const auto& column : b)
    for (int v : column) count += v != 0;
  return count;
}

// Whether `after` (board and score) is `before` after one move the rules allow. The new number
// is looked for by fifty random picks, so on a nearly full board it may now and then not come.
bool oneMoveAfter(const Json& before, const Json& after) {
  const Board b = boardOf(before), a = boardOf(after);
  for (Dir d : kDirs) {
    const e2e::Moved m = slide(b, d);
    if (m.board != b && (followsMove(b, a, d) || a == m.board) &&
        after.at("score").get<int>() == before.at("score").get<int>() + m.points)
      return true;
  }
  return false;
}

class ResumeKillTest : public e2e::BinaryTest {
 protected:
  // Keys every other frame: a slide lasts six frames, so a kill in play nearly always lands
  // while numbers are still sliding.
  fs::path writeScript(uint32_t seed) {
    std::mt19937 rng(seed);
    fs::path file = dir_ / ("play-" + std::to_string(seed) + ".txt");
    std::ofstream script(file);
    const char* keys[] = {"Left", "Down", "Right", "Up"};
    for (int f = 2; f < 20000; f += 2) script << f << " key " << keys[rng() % 4] << "\n";
    return file;
  }

  // The options of a game of `size` on the data folder every run shares, as one player's phone.
  std::vector<std::string> gameArgs(int size, int seed) {
    return {"--data-dir", (dir_ / "data").string(),           "--scene", "Game",
            "--set",      "GameSize=" + std::to_string(size), "--seed",  std::to_string(seed)};
  }

  // Plays a seeded game until `stop`, kills it and returns its trace. It runs in a window (SDL's
  // dummy one) on the clock: a headless game outruns any watcher, and here the slides and the
  // wait before the panel last as long as they do for a player.
  template <class Stop>
  std::vector<Json> playAndKill(int size, int seed, Stop stop) {
    fs::path trace = dir_ / ("trace-" + std::to_string(seed) + ".jsonl");
    std::vector<std::string> args = {TWOFOLD_BINARY, "--resources", TWOFOLD_RESOURCES};
    for (const std::string& a : gameArgs(size, seed)) args.push_back(a);
    args.insert(args.end(), {"--script", writeScript(seed).string(), "--frames", "20000", "--trace", trace.string()});
    EXPECT_TRUE(e2e::runAndKill(args, trace, stop));
    return readTrace(trace);
  }

  // The Game scene of `size` as a relaunch shows it after `frames` frames.
  Json relaunch(int size, int frames) {
    fs::path dump = dir_ / "relaunch.json";
    std::string args = "--headless";
    for (const std::string& a : gameArgs(size, 999)) args += " '" + a + "'";
    Outcome r = run(args + " --frames " + std::to_string(frames) + " --dump '" + dump.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return Json::parse(slurp(dump), nullptr, false);
  }

  // Every change of board within a run is one move by the rules, resumed or fresh.
  static void expectMovesFollowTheRules(const std::vector<Json>& trace) {
    for (size_t i = 1; i < trace.size(); ++i)
      if (boardOf(trace[i]) != boardOf(trace[i - 1])) {
        ASSERT_TRUE(oneMoveAfter(trace[i - 1], trace[i]))
            << "frame " << trace[i].at("frame") << ": " << trace[i - 1].at("board").dump() << " at "
            << trace[i - 1].at("score") << " became " << trace[i].at("board").dump() << " at " << trace[i].at("score");
      }
  }

  // The relaunch shows the last traced frame, or the frame in flight when it was killed: one
  // more move, or the game over that forgets the game (only from a blocked board).
  static void expectLastFinishedMove(const std::vector<Json>& trace, const Json& shown) {
    ASSERT_FALSE(trace.empty());
    const Json& last = trace.back();
    const bool same = boardOf(shown) == boardOf(last) && shown.at("score") == last.at("score");
    const bool fresh = shown.at("score") == 0 && numbers(boardOf(shown)) == 1;
    if (last.at("gameOver").get<bool>()) {
      EXPECT_TRUE(fresh) << "a finished game is not brought back";
      return;
    }
    EXPECT_TRUE(same || oneMoveAfter(last, shown) || (fresh && blocked(boardOf(last))))
        << "frame " << last.at("frame") << " showed " << last.at("board").dump() << " at " << last.at("score")
        << "; the relaunch shows " << shown.at("board").dump() << " at " << shown.at("score");
  }
};

TEST_F(ResumeKillTest, KilledMidPlayTheRelaunchShowsTheLastMoveOnEveryBoardSizeSideBySide) {
  std::mt19937 rng(15);
  std::optional<Json> kept[3];  // what each size showed after its last relaunch
  int resumed[3] = {0, 0, 0};   // relaunches that brought a game back
  for (int round = 0; round < 9; ++round) {
    const int size = round % 3;
    SCOPED_TRACE("round " + std::to_string(round) + ", GameSize " + std::to_string(size));
    const long at = 20 + static_cast<long>(rng() % 600);
    // A small board can block within a few hundred paced frames; such a game is killed during
    // its wait at the latest, before the game over forgets it.
    std::optional<Board> first;
    auto trace = playAndKill(size, 500 + round, [&](const Json& last) {
      if (!first) first = boardOf(last);
      const bool movedHere = boardOf(last) != *first;
      return last.at("frame") >= at || (movedHere && !last.at("gameOver").get<bool>() && blocked(boardOf(last)));
    });
    ASSERT_GE(trace.size(), 2u);
    ASSERT_EQ(trace[0].at("board").at("size"), 4 + 2 * size);
    // The game this size left at its last kill is where this run began, untouched by the others.
    // A fresh game is kept from its first move on; one that never moved starts afresh again.
    if (kept[size] && kept[size]->at("score").get<int>() > 0) {
      EXPECT_EQ(boardOf(trace[0]), boardOf(*kept[size]));
      EXPECT_EQ(trace[0].at("score"), kept[size]->at("score"));
    } else {
      EXPECT_EQ(trace[0].at("score"), 0);
    }
    expectMovesFollowTheRules(trace);
    Json shown = relaunch(size, 1);
    ASSERT_FALSE(shown.is_discarded());
    expectLastFinishedMove(trace, shown);
    kept[size] = shown;
    resumed[size] += shown.at("score").get<int>() > 0;
  }
  for (int size = 0; size < 3; ++size) EXPECT_GE(resumed[size], 2) << "GameSize " << size;
}

TEST_F(ResumeKillTest, KilledDuringTheWaitBeforeGameOverTheRelaunchEndsThatGame) {
  std::mt19937 rng(18);
  int endedAfterRelaunch = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const double delay = 1.7 * static_cast<double>(rng() % 1000) / 1000.0;  // the wait is 1.8 s
    double blockedAt = -1.0;
    auto trace = playAndKill(0, 700 + round, [&](const Json& last) {
      if (last.at("gameOver").get<bool>() || !blocked(boardOf(last))) return false;
      if (blockedAt < 0.0) blockedAt = last.at("time").get<double>();
      return last.at("time").get<double>() >= blockedAt + delay;
    });
    ASSERT_FALSE(trace.empty());
    expectMovesFollowTheRules(trace);
    if (trace.back().at("gameOver").get<bool>()) continue;  // the wait ran out before the kill landed
    ASSERT_TRUE(blocked(boardOf(trace.back())));
    const int score = trace.back().at("score").get<int>();

    Json shown = relaunch(0, 1);
    expectLastFinishedMove(trace, shown);
    if (shown.at("score") == 0) continue;  // killed in the very frame the panel came up
    EXPECT_FALSE(shown.at("gameOver").get<bool>()) << "the wait starts over";
    Json ended = relaunch(0, 120);
    EXPECT_TRUE(ended.at("gameOver").get<bool>()) << "the resumed blocked board goes through the end-of-game check";
    EXPECT_EQ(ended.at("score"), score);
    EXPECT_GE(ended.at("prefs").at("Highscore0").get<int>(), score);
    EXPECT_FALSE(ended.at("prefs").contains("ResumeBoard_4"));
    EXPECT_EQ(relaunch(0, 1).at("score"), 0) << "the next visit starts a new game";
    ++endedAfterRelaunch;
  }
  EXPECT_GE(endedAfterRelaunch, 2) << "too few kills landed within the wait";
}

}  // namespace
