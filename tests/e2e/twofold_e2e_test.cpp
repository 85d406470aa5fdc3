// Drives the real twofold binary under SDL's dummy video driver and checks what it shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/picture.h"
#include "e2e/reference_move.h"
#include "platform/storage/json.h"

namespace fs = std::filesystem;
using twofold::Json;

namespace {

// Runs the binary with different command lines and judges it by its exit code, its stderr and the
// files it leaves: a trace with a JSON line per frame, a dump of the state, or a PNG. Tests that
// play a game first write a script into dir_ and pass its path. Boards read back through boardOf
// are checked against the reference slide and followsMove, or against the pixels of a screenshot.
// The exit code is asserted before any output is read, since a failed run may leave none.
class E2e : public e2e::BinaryTest {};

using e2e::Board;
using e2e::boardOf;
using e2e::Dir;
using e2e::followsMove;
using e2e::slide;

TEST_F(E2e, ScriptedGameOnEveryBoardSizeFollowsTheRules) {
  // keys and dirs are parallel: entry i of one names the same move as entry i of the other, so
  // change them together.
  const char* keys[] = {"Left", "Up", "Right", "Down", "Left", "Left", "Down", "Right", "Up", "Up", "Left", "Down"};
  const Dir dirs[] = {Dir::Left, Dir::Up,    Dir::Right, Dir::Down, Dir::Left, Dir::Left,
                      Dir::Down, Dir::Right, Dir::Up,    Dir::Up,   Dir::Left, Dir::Down};
  for (int size = 0; size < 3; ++size) {
    SCOPED_TRACE("GameSize " + std::to_string(size));
    // Starts each board size without what the previous run left in the data directory.
    fs::remove_all(dir_ / "data");
    std::string script = "# one move every ten frames\n";
    // The keys fall on frames 10, 20, up to 120. The run of 140 frames leaves room to look past
    // the last one, at trace index 127.
    for (int i = 0; i < 12; ++i) script += std::to_string(10 + 10 * i) + " key " + keys[i] + "\n";
    write("moves.txt", script);
    Outcome r = run("--headless --scene Game --seed " + std::to_string(11 + size) +
                    " --set GameSize=" + std::to_string(size) + " " + data() + " --script '" +
                    (dir_ / "moves.txt").string() + "' --trace '" + (dir_ / "trace.jsonl").string() + "' --frames 140");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<Json> trace = readTrace(dir_ / "trace.jsonl");
    ASSERT_EQ(trace.size(), 140u);
    EXPECT_EQ(trace[0]["frame"], 1);
    EXPECT_EQ(trace[0]["scene"], "Game");
    ASSERT_EQ(trace[0]["board"]["size"], 4 + 2 * size);
    int changed = 0;
    for (int i = 0; i < 12; ++i) {
      // For the key at frame 10, `before` is trace[8] (frame 9) and `after` is trace[9] (frame
      // 10). The later look at trace[17] is frame 18, still ahead of the next key at frame 20.
      int frame = 10 + 10 * i;  // trace line frame-1 is written after that frame
      const Json& before = trace[frame - 2];
      const Json& after = trace[frame - 1];
      SCOPED_TRACE(std::string("move ") + keys[i] + " at frame " + std::to_string(frame));
      Board b = boardOf(before), a = boardOf(after);
      EXPECT_TRUE(followsMove(b, a, dirs[i]));
      // The score must rise in the same frame as the board, by just the points the reference slide
      // earns.
      EXPECT_EQ(after["score"].get<int>() - before["score"].get<int>(), slide(b, dirs[i]).points);
      changed += a != b;
      // Between moves the board holds still: the move is whole within its frame.
      EXPECT_EQ(boardOf(trace[frame + 7]), a);
    }
    // A move may leave the board as it was, so not all twelve have to change it, but a game that
    // ignores its keys cannot reach eight.
    EXPECT_GE(changed, 8);
  }
}

TEST_F(E2e, TouchSwipePlaysLikeAKey) {
  // Script coordinates have y growing upwards: the second swipe goes from y 300 to 800 and is
  // expected to play as Up. The first goes from x 270 to 40, which is Left.
  write("swipe.txt", "10 swipe 270 480 40 480 6\n40 swipe 270 300 270 800 6\n");
  Outcome r = run("--headless --scene Game --seed 4 " + data() + " --script '" + (dir_ / "swipe.txt").string() +
                  "' --trace '" + (dir_ / "trace.jsonl").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<Json> trace = readTrace(dir_ / "trace.jsonl");
  // Without --frames the run ends 60 frames after the last swipe is over: it starts at frame 40
  // and takes 6, which makes 106.
  ASSERT_EQ(trace.size(), 40u + 6u + 60u);
  // Board before each swipe began, and some frames after its finger lifted.
  EXPECT_TRUE(followsMove(boardOf(trace[8]), boardOf(trace[30]), Dir::Left));
  EXPECT_TRUE(followsMove(boardOf(trace[38]), boardOf(trace[60]), Dir::Up));
  // Makes sure the second swipe really moved something, whatever followsMove says of a board that
  // stayed the same.
  EXPECT_NE(boardOf(trace[38]), boardOf(trace[60]));
}

// --- screenshots ---

using e2e::Picture;

// Compares channel by channel, and a difference equal to the tolerance still counts as near.
bool near(std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}
// Integer brightness from 0 to 255, weighted 3:6:1. For example (100, 100, 200) gives (300 + 600 +
// 200) / 10 = 110.
int luminance(std::array<int, 3> c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }

// Runs of pixels unlike the gutter colour along one line of the picture, at least `minRun` long.
std::vector<std::pair<int, int>> runs(const Picture& p, bool horizontal, int fixed, int from, int to,
                                      std::array<int, 3> gutter, int minRun) {
  std::vector<std::pair<int, int>> out;
  // -1 means that no run is open.
  int start = -1;
  // Goes one step past `to`, where `cell` is false without reading a pixel, so a run that touches
  // the end is closed too.
  for (int i = from; i <= to + 1; ++i) {
    bool cell = i <= to && !near(horizontal ? p.at(i, fixed) : p.at(fixed, i), gutter, 12);
    if (cell && start < 0) start = i;
    // Joining comes before the length check, so a short piece right after a kept run extends it.
    // With a run ending at 150 and the next starting at 153, the gap of two pixels is bridged. A
    // short piece with no kept run close before it is dropped.
    if (!cell && start >= 0) {
      // The soft edge of a digit can pass through the gutter's colour for a pixel or two.
      if (!out.empty() && start - out.back().second <= 3)
        out.back().second = i - 1;
      else if (i - start >= minRun)
        out.push_back({start, i - 1});
      start = -1;
    }
  }
  return out;
}

TEST_F(E2e, ScreenshotShowsEveryCellAndTheNumbersOfTheDump) {
  for (int size = 0; size < 3; ++size) {
    int n = 4 + 2 * size;
    SCOPED_TRACE("board " + std::to_string(n));
    fs::remove_all(dir_ / "data");
    write("moves.txt", "10 key Left\n20 key Down\n30 key Right\n");
    fs::path png = dir_ / "shot.png";
    Outcome r = run("--headless --scene Game --seed 7 --set GameSize=" + std::to_string(size) + " " + data() +
                    " --script '" + (dir_ / "moves.txt").string() + "' --screenshot '" + png.string() + "' --dump '" +
                    (dir_ / "dump.json").string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    Picture pic(png);
    ASSERT_NE(pic.s, nullptr) << IMG_GetError();
    ASSERT_EQ(pic.s->w, 540);
    ASSERT_EQ(pic.s->h, 960);
    std::ifstream in(dir_ / "dump.json");
    Json dump = Json::parse(in);
    Board board = boardOf(dump);

    // The board is centred; with an even number of cells its middle lines are gutters.
    int cx = pic.s->w / 2, cy = pic.s->h / 2;
    // This sample is the reference for every gutter comparison below, so it relies on the even
    // cell count.
    std::array<int, 3> gutter = pic.at(cx, cy);
    // The gutter through the middle spans the whole board: its ends are the board's inner edges.
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && near(pic.at(left - 1, cy), gutter, 12)) --left;
    while (right < pic.s->w - 1 && near(pic.at(right + 1, cy), gutter, 12)) ++right;
    while (top > 0 && near(pic.at(cx, top - 1), gutter, 12)) --top;
    while (bottom < pic.s->h - 1 && near(pic.at(cx, bottom + 1), gutter, 12)) ++bottom;
    // Both spans are held against the picture's width because the board is square. A middle pixel
    // that was not gutter would give a short span and stop here.
    ASSERT_GT(right - left, pic.s->w / 2);
    ASSERT_GT(bottom - top, pic.s->w / 2);
    // The cells of one row and of one column: the most runs found on lines just off the middle.
    std::vector<std::pair<int, int>> columns, rows;
    // A line still inside the gutter finds no runs, and one through a digit may find odd ones, so
    // several offsets up to a quarter of the board are tried.
    for (int d = 4; d < (right - left) / 4; d += 3) {
      auto across = runs(pic, true, cy - d, left, right, gutter, 12);
      if (across.size() > columns.size()) columns = across;
      auto down = runs(pic, false, cx - d, top, bottom, gutter, 12);
      if (down.size() > rows.size()) rows = down;
    }
    ASSERT_EQ(columns.size(), static_cast<size_t>(n));
    ASSERT_EQ(rows.size(), static_cast<size_t>(n))
        << ::testing::PrintToString(rows) << " top " << top << " bottom " << bottom;

    // A number is drawn dark on its tile; an empty cell has none.
    int numbers = 0;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        const auto& col = columns[x];
        // Board row 0 is the lowest: with n = 4, y = 0 takes rows[3], the last run from the top.
        const auto& row = rows[n - 1 - y];  // pictures count rows from the top
        int dark = 0;
        for (int px = col.first; px <= col.second; ++px)
          for (int py = row.first; py <= row.second; ++py) dark += luminance(pic.at(px, py)) < 120;
        // More than ten dark pixels are needed, so a few stray ones do not count as a number.
        EXPECT_EQ(dark > 10, board[x][y] != 0) << "cell " << x << "," << y << " holds " << board[x][y];
        numbers += board[x][y] != 0;
      }
    // Keeps a nearly empty board from passing with little compared.
    EXPECT_GE(numbers, 3);
  }
}

// There is no --headless here, so the windowed path runs, and --frames is what ends it.
TEST_F(E2e, RunsInAWindowUnderTheDummyDriver) {
  fs::path png = dir_ / "window.png";
  Outcome r = run("--scene Game --seed 2 --frames 20 " + data() + " --screenshot '" + png.string() + "' --dump '" +
                  (dir_ / "dump.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir_ / "dump.json");
  Json dump = Json::parse(in);
  EXPECT_EQ(dump["frame"], 20);
  EXPECT_EQ(dump["labels"]["Canvas/ScoreBadge/ScoreText"].is_string(), true);
  Picture pic(png);
  ASSERT_NE(pic.s, nullptr);
  EXPECT_EQ(pic.s->w, 540);
}

TEST_F(E2e, DumpCarriesTheStoreAndTheUi) {
  Outcome r = run("--headless --scene Game --seed 1 --frames 5 --set Greeting=hello --set GameSize=1 " + data() +
                  " --dump '" + (dir_ / "dump.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(dir_ / "dump.json");
  Json dump = Json::parse(in);
  EXPECT_EQ(dump["prefs"]["Greeting"], "hello");
  EXPECT_EQ(dump["prefs"]["GameSize"], 1);
  EXPECT_EQ(dump["board"]["size"], 6);
  EXPECT_EQ(dump["frame"], 5);
  // Game time advances a fixed 1/60 second per frame, so five frames give about 0.0833 however
  // long the run really took.
  EXPECT_NEAR(dump["time"].get<double>(), 5.0 / 60.0, 1e-4);
  EXPECT_EQ(dump["gameOver"], false);
  EXPECT_TRUE(dump["buttons"].is_object());
  EXPECT_FALSE(dump["buttons"].empty());
}

TEST_F(E2e, BadArgumentsExitWithTwoAndSayWhatIsWrong) {
  struct Case {
    std::string args;
    std::string named;
  };
  const Case cases[] = {
      {"--frames 0", "--frames"},
      {"--frames ten", "--frames"},
      {"--seed -4", "--seed"},
      {"--seed 99999999999", "--seed"},
      {"--size 540", "--size"},
      {"--bogus", "--bogus"},
      {"--script", "--script"},
      {"--scene Nowhere --headless", "Nowhere"},
      {"--script /nonexistent/moves.txt --headless", "/nonexistent/moves.txt"},
      {"--set =3", "--set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The case's arguments go last, so that a bare "--script" ends the command line and has no
    // value to take.
    Outcome r = run(data() + " " + c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // Exactly one newline means the complaint is a single line with nothing else printed around
    // it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // --resources is checked against the disk, after the default one given by run().
  Outcome r = run("--headless --resources /nonexistent/res " + data());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("/nonexistent/res"), std::string::npos) << r.err;
}

TEST_F(E2e, BadScriptLineExitsWithTwoNamingTheLine) {
  struct Case {
    std::string script;
    std::string named;
  };
  // Comment lines count towards the line number, as the first case shows, and frame 0 is refused
  // because frames start at 1.
  const Case cases[] = {
      {"# fine\n10 key Left\n20 jump\n", "line 3"},
      {"10 key Sideways\n", "Sideways"},
      {"0 key Left\n", "line 1"},
      {"5 swipe 1 2 3\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    write("bad.txt", c.script);
    Outcome r = run("--headless --scene Game " + data() + " --script '" + (dir_ / "bad.txt").string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(E2e, ClickOnAMissingButtonIsReportedNotPassed) {
  write("click.txt", "5 click NoSuchButton\n");
  Outcome r = run("--headless --scene Game " + data() + " --script '" + (dir_ / "click.txt").string() + "'");
  // Exit code 1, not 2: the script is well formed and fails only once the click is played.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("NoSuchButton"), std::string::npos) << r.err;
}

}  // namespace
