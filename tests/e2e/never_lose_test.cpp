// The real binary in the places a tester finds outside the store's own faults: a data folder
// reached through links, files that are not files, a score at the top of an int, a capped pair
// on a blocked board, stored texts that are not UTF-8, outputs that are devices, FIFOs, planted
// links or a full disk, a hidden window, no data folder, no display, a long stored name, damaged
// stores twice in a second, the folders' mode. One row per case; after each, the game is started
// again on the same data and must find what the case stored (or, where nothing could be stored,
// what was there before, untouched).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/storage/json.h"

namespace {

namespace fs = std::filesystem;
using twofold::Json;

// A saved 4x4 game: the score, then the numbers column by column.
std::string savedGame(long long score, const std::vector<int>& numbers) {
  std::string text = "1 4 " + std::to_string(score);
  for (int n : numbers) text += " " + std::to_string(n);
  return text;
}

// Checkerboard 2s and 4s (no pair anywhere) with two 131072 side by side at (0,0) and (1,0):
// that pair is the only one, and no picture shows its double, so it cannot merge.
const std::vector<int> kBlockedBig = {131072, 4, 2, 4, 131072, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2};
// Two 2s in the two right-hand columns of the bottom row: a move left slides them three and
// two cells and merges them, five points.
const std::vector<int> kOneMerge = {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};

std::string slurp(const fs::path& p) { return e2e::BinaryTest::slurp(p); }
std::vector<Json> readTrace(const fs::path& p) { return e2e::BinaryTest::readTrace(p); }

// A store row written straight into the file, as another program (or a damaged disk) could.
void plantText(const fs::path& store, const std::string& key, const std::string& value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
               "ivalue INTEGER, svalue TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, 1, NULL, ?2)", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

std::string storedText(const fs::path& store, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out = "<none>";
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT svalue FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (s && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      out.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

bool hasLabel(const Json& dump, const std::string& text) {
  if (!dump.is_object() || !dump.contains("labels")) return false;
  for (const auto& [path, value] : dump["labels"].items())
    if (value.is_string() && value.get<std::string>() == text) return true;
  return false;
}

bool isFifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

// A full disk of our own: a node like /dev/full in the scratch folder (or, without the right to
// make one, a link to it), so a build that replaces its output file harms nothing outside.
std::function<void(const fs::path&)> fullDisk(const std::string& name) {
  return [name](const fs::path& d) {
    const fs::path p = d / name;
    if (mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) fs::create_symlink("/dev/full", p);
  };
}

class NeverLoseTest : public e2e::BinaryTest {
 protected:
  // Runs the binary with `env` (an `env` prefix: "-u X Y=z") and `args`, for at most 60 s.
  Outcome launch(const std::string& env, const std::string& args) {
    fs::path err = dir_ / "stderr.txt";
    std::string cmd = "env " + env + " timeout -s KILL 60 '" + TWOFOLD_BINARY + "' --resources '" + TWOFOLD_RESOURCES +
                      "' " + args + " >/dev/null 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(err);
    return r;
  }
};

// What one row does: sets the scene up in `dir`, gives the environment and the arguments of the
// run, checks its outcome, and says how the relaunch finds what must not be lost.
struct Case {
  std::string name;
  std::function<void(const fs::path& dir)> setUp;
  std::string env;   // for `env`: "-u X Y=z"; "%D" stands for the scratch folder
  std::string args;  // "%D" likewise
  std::function<void(const fs::path& dir, int code, const std::string& err)> check;
  // The relaunch: its environment and arguments (it adds --dump), and what its dump must show.
  std::string againEnv;
  std::string againArgs;
  std::function<void(const fs::path& dir, const Json& dump)> kept;
};

std::string expand(std::string s, const fs::path& dir) {
  for (size_t at; (at = s.find("%D")) != std::string::npos;) s.replace(at, 2, dir.string());
  return s;
}

const std::string kHeadless = "-u DISPLAY -u WAYLAND_DISPLAY";

int storedInt(const Json& dump, const std::string& key) {
  return dump.contains("prefs") && dump["prefs"].contains(key) && dump["prefs"][key].is_number()
             ? dump["prefs"][key].get<int>()
             : -1;
}

std::vector<Case> cases() {
  std::vector<Case> c;
  auto marker = [](const fs::path&, const Json& dump) { EXPECT_EQ(storedInt(dump, "Marker"), 7); };
  auto ranClean = [](const fs::path&, int code, const std::string& err) {
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(err.find("cannot be written"), std::string::npos) << err;
  };

  c.push_back({"data folder through a link",
               [](const fs::path& d) {
                 fs::create_directories(d / "real");
                 fs::create_directory_symlink("real", d / "link");
               },
               "", "--headless --data-dir '%D/link/data' --set Marker=7 --frames 5", ranClean, "",
               "--headless --data-dir '%D/real/data' --frames 2", marker});
  c.push_back({"home through a link",
               [](const fs::path& d) {
                 fs::create_directories(d / "var-home");
                 fs::create_directory_symlink("var-home", d / "home");
               },
               "-u XDG_DATA_HOME HOME='%D/home'", "--headless --set Marker=7 --frames 5", ranClean,
               "-u XDG_DATA_HOME HOME='%D/var-home'", "--headless --frames 2", marker});
  c.push_back({"linked ~/.local/share",
               [](const fs::path& d) {
                 fs::create_directories(d / "h/.local");
                 fs::create_directories(d / "elsewhere");
                 fs::create_directory_symlink(d / "elsewhere", d / "h/.local/share");
               },
               "-u XDG_DATA_HOME HOME='%D/h'", "--headless --set Marker=7 --frames 5", ranClean, "",
               "--headless --data-dir '%D/elsewhere/twofold' --frames 2", marker});
  c.push_back({"FIFO at the store's path",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 ASSERT_EQ(mkfifo((d / "data/prefs.sqlite").c_str(), 0600), 0);
               },
               "", "--headless --data-dir '%D/data' --frames 5",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;  // not hung, not killed
                 EXPECT_NE(err.find("is a FIFO"), std::string::npos) << err;
                 EXPECT_TRUE(isFifo(d / "data/prefs.sqlite"));
               },
               "", "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path& d, const Json& dump) {
                 EXPECT_TRUE(dump.is_object());
                 EXPECT_TRUE(isFifo(d / "data/prefs.sqlite"));  // left as it was
               }});
  c.push_back({"device at the store's path",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 // A node like /dev/null; without the right to make one, a link to it.
                 if (mknod((d / "data/prefs.sqlite").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                   fs::create_symlink("/dev/null", d / "data/prefs.sqlite");
               },
               "", "--headless --data-dir '%D/data' --frames 5",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_TRUE(err.find("is a device") != std::string::npos ||
                             err.find("is a symbolic link") != std::string::npos)
                     << err;
                 EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(d / "data/prefs.sqlite")));
               },
               "", "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path& d, const Json& dump) {
                 EXPECT_TRUE(dump.is_object());
                 EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(d / "data/prefs.sqlite")));  // left as it was
               }});
  c.push_back({"linked write-ahead log",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 std::ofstream(d / "victim.txt") << "mine";
                 fs::create_symlink(d / "victim.txt", d / "data/prefs.sqlite-wal");
               },
               "", "--headless --data-dir '%D/data' --set Marker=7 --frames 5",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_NE(err.find("prefs.sqlite-wal is a symbolic link"), std::string::npos) << err;
                 EXPECT_EQ(slurp(d / "victim.txt"), "mine");
               },
               "", "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path& d, const Json&) { EXPECT_EQ(slurp(d / "victim.txt"), "mine"); }});
  c.push_back({"score at the top of an int",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 plantText(d / "data/prefs.sqlite", "ResumeBoard_4", savedGame(2147483646, kOneMerge));
                 std::ofstream(d / "left.txt") << "10 key Left\n";
               },
               "", "--headless --data-dir '%D/data' --scene Game --script '%D/left.txt' --frames 60 --dump '%D/d.json'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 Json dump = Json::parse(slurp(d / "d.json"), nullptr, false);
                 EXPECT_TRUE(hasLabel(dump, "2147483647 Points")) << dump.dump();
               },
               "", "--headless --data-dir '%D/data' --scene Game --frames 5",
               [](const fs::path&, const Json& dump) {
                 // Read back and resumed, not refused as a negative score.
                 EXPECT_TRUE(hasLabel(dump, "2147483647 Points")) << dump["labels"].dump();
               }});
  c.push_back({"capped pair on a blocked board",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 plantText(d / "data/prefs.sqlite", "ResumeBoard_4", savedGame(5000, kBlockedBig));
                 std::ofstream(d / "swipe.txt") << "10 swipe 100 480 440 480 8\n";
               },
               "", "--headless --data-dir '%D/data' --scene Game --script '%D/swipe.txt' --frames 300", ranClean, "",
               "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path&, const Json& dump) {
                 EXPECT_EQ(storedInt(dump, "Highscore0"), 5000);  // the game ended and entered the table
                 EXPECT_FALSE(dump["prefs"].contains("ResumeBoard_4"));
               }});
  c.push_back({"stored text that is not UTF-8",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 plantText(d / "data/prefs.sqlite", "CurrentSkinName", "bad \xff\xfe name");
               },
               "", "--headless --data-dir '%D/data' --scene Game --frames 5 --dump '%D/d.json' --trace '%D/t.jsonl'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 Json dump = Json::parse(slurp(d / "d.json"), nullptr, false);
                 ASSERT_FALSE(dump.is_discarded());
                 EXPECT_EQ(dump["prefs"]["CurrentSkinName"], "bad \xEF\xBF\xBD\xEF\xBF\xBD name");
                 EXPECT_EQ(readTrace(d / "t.jsonl").size(), 5u);
               },
               "", "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path& d, const Json&) {
                 EXPECT_EQ(storedText(d / "data/prefs.sqlite", "CurrentSkinName"), "bad \xff\xfe name");
               }});
  c.push_back({"dump beside a planted FILE.tmp link",
               [](const fs::path& d) {
                 std::ofstream(d / "victim.txt") << "mine";
                 fs::create_symlink(d / "victim.txt", d / "out.json.tmp");
               },
               "", "--headless --data-dir '%D/data' --set Marker=7 --frames 3 --dump '%D/out.json'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_EQ(slurp(d / "victim.txt"), "mine");
                 EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "out.json")));
                 EXPECT_FALSE(Json::parse(slurp(d / "out.json"), nullptr, false).is_discarded());
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"dump into a FIFO", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "out.fifo").c_str(), 0600), 0); }, "",
               "--headless --data-dir '%D/data' --set Marker=7 --frames 3 --dump '%D/out.fifo'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_TRUE(isFifo(d / "out.fifo"));  // written through, not replaced
                 EXPECT_FALSE(Json::parse(slurp(d / "fifo-read.txt"), nullptr, false).is_discarded());
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"dump on a full disk", fullDisk("full"), "",
               "--headless --data-dir '%D/data' --set Marker=7 --frames 3 --dump '%D/full'",
               [](const fs::path&, int code, const std::string& err) {
                 EXPECT_EQ(code, 1);
                 EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"trace on a full disk", fullDisk("full"), "",
               "--headless --data-dir '%D/data' --set Marker=7 --frames 3 --trace '%D/full'",
               [](const fs::path&, int code, const std::string& err) {
                 EXPECT_EQ(code, 1);
                 EXPECT_NE(err.find("full': No space left on device"), std::string::npos) << err;
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"screenshot on a full disk", fullDisk("full"), "",
               "--headless --data-dir '%D/data' --set Marker=7 --frames 3 --screenshot '%D/full'",
               [](const fs::path&, int code, const std::string& err) {
                 EXPECT_EQ(code, 1);
                 EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"hidden window with a frame count",
               [](const fs::path& d) { std::ofstream(d / "hide.txt") << "3 hide\n"; }, "",
               "--data-dir '%D/data' --set Marker=7 --script '%D/hide.txt' --frames 20", ranClean, "",
               "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"XDG_DATA_HOME naming a file", [](const fs::path& d) { std::ofstream(d / "xdg") << "not a folder"; },
               "XDG_DATA_HOME='%D/xdg' HOME='%D'", "--headless --frames 5 --dump '%D/d.json'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_NE(err.find("No data folder for the game"), std::string::npos) << err;
                 EXPECT_TRUE(hasLabel(Json::parse(slurp(d / "d.json"), nullptr, false),
                                      "Twofold cannot save on this computer, so scores will not be kept."));
               },
               "XDG_DATA_HOME='%D/xdg' HOME='%D'", "--headless --frames 2",
               [](const fs::path& d, const Json&) { EXPECT_EQ(slurp(d / "xdg"), "not a folder"); }});
  c.push_back({"home that cannot hold a folder", [](const fs::path&) {}, "-u XDG_DATA_HOME HOME=/proc/self/fdinfo",
               "--headless --frames 5",
               [](const fs::path&, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_NE(err.find("No data folder for the game"), std::string::npos) << err;
               },
               "-u XDG_DATA_HOME HOME=/proc/self/fdinfo", "--headless --frames 2",
               [](const fs::path&, const Json& dump) { EXPECT_TRUE(dump.is_object()); }});
  c.push_back({"no display at all", [](const fs::path&) {}, kHeadless + " -u SDL_VIDEODRIVER",
               "--data-dir '%D/data' --set Marker=7 --frames 5",
               [](const fs::path&, int code, const std::string& err) {
                 EXPECT_NE(code, 0);
                 EXPECT_NE(err.find("no display"), std::string::npos) << err;
               },
               kHeadless + " -u SDL_VIDEODRIVER", "--headless --data-dir '%D/data' --set Marker=7 --frames 2",
               marker});  // headless still runs there
  c.push_back({"long stored skin name",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 plantText(d / "data/prefs.sqlite", "CurrentSkinName", std::string(65536, 'W'));
               },
               "", "--headless --data-dir '%D/data' --scene Game --frames 3 --dump '%D/d.json' --screenshot '%D/s.png'",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 EXPECT_TRUE(
                     hasLabel(Json::parse(slurp(d / "d.json"), nullptr, false), std::string(64, 'W') + "\u2026"));
               },
               "", "--headless --data-dir '%D/data' --frames 2",
               [](const fs::path& d, const Json&) {
                 EXPECT_EQ(storedText(d / "data/prefs.sqlite", "CurrentSkinName").size(), 65536u);  // kept whole
               }});
  // The names a moved-aside store would take in the next minute are taken already: the damaged
  // store must find a name of its own rather than replace one of them.
  c.push_back({"damaged store where moved-aside names are taken",
               [](const fs::path& d) {
                 fs::create_directories(d / "data");
                 std::ofstream(d / "data/prefs.sqlite") << std::string(4096, 'A');
                 const long now = static_cast<long>(std::time(nullptr));
                 for (long t = now - 1; t <= now + 60; ++t)
                   std::ofstream(d / ("data/prefs.sqlite.bad-" + std::to_string(t))) << "X";
               },
               "", "--headless --data-dir '%D/data' --set Marker=7 --frames 2",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 int older = 0, moved = 0;
                 for (const auto& e : fs::directory_iterator(d / "data")) {
                   const std::string name = e.path().filename().string();
                   if (name.find(".bad-") == std::string::npos || name.find("-wal") != std::string::npos ||
                       name.find("-shm") != std::string::npos)
                     continue;
                   const std::string text = slurp(e.path());
                   older += text == "X";
                   moved += text == std::string(4096, 'A');
                 }
                 EXPECT_EQ(older, 62);  // none overwritten
                 EXPECT_EQ(moved, 1);   // and the damaged store kept beside them
               },
               "", "--headless --data-dir '%D/data' --frames 2", marker});
  c.push_back({"new data folders are the owner's alone", [](const fs::path&) {}, "",
               "--headless --data-dir '%D/new/deep/data' --set Marker=7 --frames 3",
               [](const fs::path& d, int code, const std::string& err) {
                 EXPECT_EQ(code, 0) << err;
                 for (const char* sub : {"new", "new/deep", "new/deep/data"})
                   EXPECT_EQ(fs::status(d / sub).permissions() & fs::perms::all, fs::perms::owner_all) << sub;
               },
               "", "--headless --data-dir '%D/new/deep/data' --frames 2", marker});
  return c;
}

TEST_F(NeverLoseTest, EveryCaseKeepsWhatWasThere) {
  const std::vector<Case> table = cases();
  for (size_t i = 0; i < table.size(); ++i) {
    const Case& row = table[i];
    SCOPED_TRACE(row.name);
    const fs::path d = dir_ / ("case" + std::to_string(i));
    fs::create_directories(d);
    row.setUp(d);
    if (HasFatalFailure()) return;
    // A FIFO given as an output needs its reader.
    std::thread reader;
    if (row.args.find("out.fifo") != std::string::npos)
      reader = std::thread([d] {
        std::ifstream in(d / "out.fifo");
        std::ofstream(d / "fifo-read.txt") << in.rdbuf();
      });
    Outcome first = launch(expand(row.env, d), expand(row.args, d));
    if (reader.joinable()) reader.join();
    row.check(d, first.code, first.err);
    Outcome again =
        launch(expand(row.againEnv, d), expand(row.againArgs, d) + " --dump '" + (d / "again.json").string() + "'");
    EXPECT_EQ(again.code, 0) << again.err;
    Json dump = Json::parse(slurp(d / "again.json"), nullptr, false);
    row.kept(d, dump);
  }
}

// Every build carries the hardening a distribution's package has: stack protector, FORTIFY's
// checked calls, and a read-only relocation table bound at start.
TEST_F(NeverLoseTest, TheBinaryIsHardened) {
  auto output = [&](const std::string& cmd) {
    fs::path out = dir_ / "readelf.txt";
    // The output is what is looked at; a tool's exit status (grep finding nothing) is not.
    [[maybe_unused]] const int status = std::system((cmd + " > '" + out.string() + "' 2>&1").c_str());
    return slurp(out);
  };
  const std::string dynamic = output(std::string("readelf -d '") + TWOFOLD_BINARY + "'");
  EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos);
  EXPECT_NE(output(std::string("readelf -lW '") + TWOFOLD_BINARY + "'").find("GNU_RELRO"), std::string::npos);
  const std::string symbols = output(std::string("readelf --dyn-syms -W '") + TWOFOLD_BINARY + "'");
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_NE(symbols.find("_chk@"), std::string::npos);  // FORTIFY's checked calls
#endif
}

}  // namespace
