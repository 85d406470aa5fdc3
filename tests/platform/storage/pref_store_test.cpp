/*
 * Runs the preference store against real SQLite files in a scratch folder and checks what reaches
 * the disk. Most tests open a store on one path, write to it, close it or let it go, and then open
 * a second store on the same path, so that the values compared come from the file and not from
 * memory. Stores that a test makes directly share the fixture's log, so a warning count covers all
 * of them together. Several tests put an obstacle in the way first: junk, a lock, missing
 * permissions, a link, a folder or a killed process.
 */
#include "platform/storage/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// Every test works in a folder named after the process id and the test, so runs going on at the
// same time do not share a store.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("twofold-prefs-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.setEcho(false);
  }
  void TearDown() override {
    // A test that stops early may leave the folder at 0555, and then its entries could not be
    // deleted by an ordinary user.
    chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
  fs::path file() const { return dir / "prefs.sqlite"; }
  static std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir;
  Log log;
};

TEST_F(PrefStoreTest, ValuesSurviveClosingAndReopening) {
  {
    PrefStore store(log);
    store.open(file());
    store.setInt("Highscore0", 1234);
    store.setString("CurrentSkinName", "Nightfall");
    store.setInt("Negative", -7);
    store.flush();
  }
  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("Highscore0"), 1234);
  EXPECT_EQ(store.getInt("Negative"), -7);
  EXPECT_EQ(store.getString("CurrentSkinName"), "Nightfall");
  EXPECT_EQ(store.getInt("Missing", 9), 9);
  EXPECT_EQ(store.getString("Missing"), "");
  // Keys are case-sensitive and a value of the other type reads as the default.
  EXPECT_FALSE(store.hasKey("highscore0"));
  EXPECT_EQ(store.getString("Highscore0"), "");
  EXPECT_EQ(store.getInt("CurrentSkinName", 5), 5);
  // Neither the missing keys nor the reads of the other type count as warnings.
  EXPECT_EQ(log.warnings(), 0);
}

// A child plays frames against the store and is killed without any chance to clean up.
TEST_F(PrefStoreTest, AKilledProcessLosesNothingFlushedNorAnyFinishedFrame) {
  // The pipe orders the two processes: the child sends one byte once all three writes have been
  // made, and the parent blocks on it, so the kill cannot come too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // The parent reads file() afterwards, so the child's store has to land in this same folder.
    testing::Headless h({.dataDir = dir});
    h.loadScene("Empty", [](Engine&) {});
    h.prefs().setInt("flushed", 1);
    h.prefs().flush();
    h.prefs().setInt("frameWrite", 2);  // no flush: the end of the frame commits it
    h.step();
    h.prefs().setInt("unfinished", 3);  // written after the last finished frame
    char ok = 'k';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // The child waits here with "unfinished" still uncommitted. Leaving the block normally would
    // destroy the store, and closing a store writes what it holds.
    pause();
    _exit(0);
  }
  // With the parent's copy of the write end closed, a child that dies early makes read return 0
  // and the assertion fail, instead of blocking forever.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped it holds no lock or open file, so the store below meets just what the
  // child left on disk.
  waitpid(child, &status, 0);
  close(ready[0]);

  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("flushed"), 1);
  EXPECT_EQ(store.getInt("frameWrite"), 2);
  EXPECT_FALSE(store.hasKey("unfinished"));
}

TEST_F(PrefStoreTest, ACorruptFileIsMovedAsideAndTheGameStartsOnDefaults) {
  {
    std::ofstream out(file(), std::ios::binary);
    out << "this is not a database, just forty bytes of junk......";
  }
  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("GameSize"), 0);
  store.setInt("GameSize", 2);
  store.flush();
  // Counts the names that begin with the prefix: rfind with position 0 can match at the start
  // alone, and each match adds 1.
  int aside = 0;
  for (auto& entry : fs::directory_iterator(dir))
    aside += entry.path().filename().string().rfind("prefs.sqlite.bad-", 0) == 0;
  EXPECT_EQ(aside, 1) << "the bad file is kept, not deleted";
  EXPECT_EQ(log.warnings(), 1);
  EXPECT_TRUE(log.contains("moved it to"));
}

TEST_F(PrefStoreTest, AFolderThatCannotBeMadeGivesAnInMemoryStore) {
  std::ofstream(dir / "blocker") << "x";  // a path below a plain file cannot be made by anyone
  PrefStore store(log);
  store.open(dir / "blocker" / "prefs.sqlite");
  EXPECT_FALSE(store.onDisk());
  store.setInt("Highscore0", 5);
  store.flush();
  // The value stays readable for this run although flush had no file to put it in.
  EXPECT_EQ(store.getInt("Highscore0"), 5);
  EXPECT_TRUE(log.contains("no folder for it"));
  EXPECT_TRUE(store.unkept());  // the player is told scores will not be kept
}

// One way of making an existing store unwritable. block is called on the folder before the store
// opens, unblock while that store is still open.
struct UnwritableCase {
  const char* name;
  bool needsPermissions;  // root writes through permission bits
  std::function<void(const fs::path&dir)> block, unblock;
};

// The file is the player's: it is shown, kept as it is, and gets the game's writes once it can.
TEST_F(PrefStoreTest, AStoreThatCannotBeWrittenIsReadKeptAndWrittenLater) {
  // Opened by the third case's block and closed by its unblock; both lambdas capture it by
  // reference.
  sqlite3* locker = nullptr;
  const UnwritableCase cases[] = {
      {"read-only folder", true, [](const fs::path& d) { chmod(d.c_str(), 0555); },
       [](const fs::path& d) { chmod(d.c_str(), 0755); }},
      {"read-only file", true, [](const fs::path& d) { chmod((d / "prefs.sqlite").c_str(), 0444); },
       [](const fs::path& d) { chmod((d / "prefs.sqlite").c_str(), 0644); }},
      {"held by another game", false,
       [&](const fs::path& d) {
         ASSERT_EQ(sqlite3_open((d / "prefs.sqlite").c_str(), &locker), SQLITE_OK);
         // In write-ahead mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking
         // mode shuts out readers too, which makes this harder than the merely busy store tested
         // further down.
         ASSERT_EQ(sqlite3_exec(locker, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                   SQLITE_OK);
       },
       [&](const fs::path&) {
         sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
         // In exclusive locking mode the lock outlives the COMMIT, so the connection has to be
         // closed as well.
         sqlite3_close(locker);
       }},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && geteuid() == 0) continue;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The log checks at the end of the round must see this case's lines and not those of the round
    // before.
    log.clear();
    {
      // Leaving the scope stores both values without a flush, so the file holds a score of 40
      // before it is blocked.
      PrefStore seed(log);
      seed.open(file());
      seed.setString("CurrentSkinName", "Nightfall");
      seed.setInt("Highscore0", 40);
    }
    c.block(dir);
    PrefStore store(log);
    // With no wait between attempts, the flush right after unblock tries the file again at once.
    store.setRetryInterval(std::chrono::milliseconds(0));
    store.open(file());
    EXPECT_FALSE(store.onDisk());
    EXPECT_EQ(store.getString("CurrentSkinName"), "Nightfall") << "the stored values are shown";
    store.setInt("Highscore0", 90);
    store.flush();
    EXPECT_TRUE(store.hasPending());
    c.unblock(dir);
    store.flush();
    // gtest evaluates the streamed lambda when the check fails, so the log is gathered just for
    // that message.
    EXPECT_FALSE(store.hasPending()) << [&] {
      std::string all;
      for (const auto& line : log.lines()) all += line.text + "\n";
      return all;
    }();
    store.close();
    EXPECT_TRUE(log.contains("cannot be written")) << c.name;
    // An unwritable file must not be treated like a corrupt one, which is renamed.
    EXPECT_FALSE(log.contains("moved it to"));

    // The new 90 has replaced 40 and the skin is still there, so the late write went into the
    // player's own file and not into a fresh one.
    PrefStore again(log);
    again.open(file());
    EXPECT_EQ(again.getString("CurrentSkinName"), "Nightfall");
    EXPECT_EQ(again.getInt("Highscore0"), 90);
  }
}

// A link could point at any file of the player's: it is not followed and nothing is written.
TEST_F(PrefStoreTest, ASymlinkedStoreIsRefusedAndItsTargetLeftAlone) {
  fs::path outside = dir / "elsewhere.sqlite";
  {
    PrefStore other(log);
    other.open(outside);
    other.setInt("theirs", 1);
  }
  // Read after the other store has closed, when SQLite has folded its write-ahead log into the
  // main file; otherwise the bytes could still change by themselves.
  std::string before = readAll(outside);
  fs::create_symlink(outside, file());
  for (int run = 0; run < 2; ++run) {  // and the same again on the next start
    PrefStore store(log);
    store.open(file());
    EXPECT_FALSE(store.onDisk());
    EXPECT_FALSE(store.hasKey("theirs"));
    store.setInt("Highscore0", 7);
    store.flush();
  }
  EXPECT_EQ(readAll(outside), before);
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_TRUE(log.contains("symbolic link"));
}

// Linux allows 4095 characters of path; SQLite alone stops at 512.
TEST_F(PrefStoreTest, ALongPathKeepsItsValues) {
  fs::path deep = dir;
  while (deep.string().size() < 900) deep /= std::string(60, 'd');
  // Each added folder is 61 characters with its slash, so the loop ends between 900 and 960: above
  // 512 and well below 4095. One name of that length would break the limit of 255 per component.
  fs::create_directories(deep);
  {
    PrefStore store(log);
    store.open(deep / "prefs.sqlite");
    EXPECT_TRUE(store.onDisk());
    store.setInt("Highscore0", 321);
  }
  PrefStore store(log);
  store.open(deep / "prefs.sqlite");
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("Highscore0"), 321);
  EXPECT_TRUE(fs::is_regular_file(deep / "prefs.sqlite"));
  EXPECT_EQ(log.warnings(), 0);
}

// Two games on one file: each inserts into the table as stored, and sees the other's scores.
TEST_F(PrefStoreTest, UpdatesOfTwoGamesMergeAndEachSeesTheOther) {
  // Makes an update that adds one score to a table of three. It reads the table through p and not
  // from a copy taken earlier, so it can merge with what is stored: 300, 0, 0 and a new 200 sort
  // to 300, 200, 0, 0, and the last one is dropped.
  auto insert = [](int score) {
    return [score](PrefStore& p) {
      std::vector<int> table;
      for (int i = 0; i < 3; ++i) table.push_back(p.getInt("Highscore" + std::to_string(i)));
      table.push_back(score);
      // Sorting through reverse iterators puts the highest score first.
      std::sort(table.rbegin(), table.rend());
      for (int i = 0; i < 3; ++i) p.setInt("Highscore" + std::to_string(i), table[i]);
    };
  };
  PrefStore a(log), b(log);
  a.open(file());
  b.open(file());
  a.share("Highscore");
  b.share("Highscore");
  a.update(insert(300));
  b.update(insert(200));  // b never saw 300
  // a goes first, so b's flush finds 300 in the file and has to merge with it.
  a.flush();
  b.flush();
  EXPECT_EQ(b.getInt("Highscore0"), 300) << "b's write merged a's score";
  EXPECT_EQ(b.getInt("Highscore1"), 200);
  // a flushed before b did, so the file now holds a 200 that a has not read yet.
  uint64_t seen = a.revision();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a looks for others' writes now and then
  a.endFrame();
  EXPECT_GT(a.revision(), seen);
  EXPECT_EQ(a.getInt("Highscore1"), 200) << "a's table refreshed from the file";
  a.close();
  b.close();
  PrefStore again(log);
  again.open(file());
  EXPECT_EQ(again.getInt("Highscore0"), 300);
  EXPECT_EQ(again.getInt("Highscore1"), 200);
}

// Many small commits, as a long run makes: the write-ahead log stays near the store's size.
TEST_F(PrefStoreTest, TheWriteAheadLogStaysSmall) {
  PrefStore store(log);
  store.open(file());
  // Eleven keys are rewritten in turn and the string's length runs from 0 to 199, so the rows keep
  // changing size.
  for (int i = 0; i < 3000; ++i) {
    store.setInt("Highscore" + std::to_string(i % 11), i);
    store.setString("CurrentSkinName", std::string(static_cast<size_t>(i % 200), 'n'));
    store.flush();
  }
  // Measured while the store is open, since SQLite removes the log file when the last connection
  // closes.
  EXPECT_LT(fs::file_size(dir / "prefs.sqlite-wal"), 256u * 1024u);
  store.close();
  PrefStore again(log);
  again.open(file());
  // 2999 % 11 is 7, so Highscore7 took the last write of the loop.
  EXPECT_EQ(again.getInt("Highscore" + std::to_string(2999 % 11)), 2999);
}

TEST_F(PrefStoreTest, AnEmptyFileIsAFreshStore) {
  // SQLite takes a file of zero bytes for an empty database, so this is no corruption and must not
  // warn.
  std::ofstream(file(), std::ios::trunc).close();
  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  store.setInt("GameSize", 1);
  store.flush();
  EXPECT_EQ(log.warnings(), 0);
}

// Another running game holds the store mid-write: this one keeps playing on its values and
// writes them once the other lets go.
TEST_F(PrefStoreTest, AStoreLockedByAnotherGameIsWrittenOnceItIsFree) {
  PrefStore other(log);
  other.open(file());
  other.setInt("Highscore0", 10);
  other.flush();
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &locker), SQLITE_OK);
  // IMMEDIATE takes the write lock at once without needing a write. Readers carry on in
  // write-ahead mode, so the store below opens normally and just its flush is refused.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("Highscore0"), 10) << "reading works while another game writes";
  store.setInt("Highscore0", 20);
  store.flush();
  EXPECT_TRUE(store.hasPending());
  store.flush();
  EXPECT_EQ(log.warnings(), 1) << "said once, not at every retry";
  EXPECT_TRUE(log.contains("busy"));

  sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  store.flush();
  EXPECT_FALSE(store.hasPending());
  PrefStore reader(log);
  reader.open(file());
  EXPECT_EQ(reader.getInt("Highscore0"), 20);
}

// A window's first frame: the store is made, and its writes reach it, only once they are let
// through; a durable commit does not wait, and closing stores everything.
TEST_F(PrefStoreTest, HeldWritesWaitAndAFreshFolderGetsItsStoreOnRelease) {
  // Looks through a separate store, so it sees what is in the file. The default of -1 tells a key
  // that never arrived from a stored 0.
  auto stored = [&](const char* key) {
    PrefStore reader(log);
    reader.open(file());
    return reader.getInt(key, -1);
  };
  {
    PrefStore store(log);
    store.holdWrites();
    store.open(file());
    EXPECT_FALSE(fs::exists(file())) << "nothing made before the release";
    store.setInt("GameSize", 2);
    store.flush();
    store.endFrame();
    EXPECT_EQ(store.getInt("GameSize"), 2);
    EXPECT_FALSE(fs::exists(file()));
    store.releaseWrites();
    // The release itself makes the file and writes the pending value; no flush or endFrame follows
    // it.
    EXPECT_TRUE(store.onDisk());
    EXPECT_FALSE(store.hasPending());
  }
  EXPECT_EQ(stored("GameSize"), 2);

  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    PrefStore store(log);
    store.holdWrites();
    store.open(file());
    store.releaseWrites();
    EXPECT_TRUE(fs::exists(file())) << "made with nothing to write";
  }

  {
    // The block before left a file behind, so open can read it during the hold and onDisk is
    // already true.
    PrefStore store(log);  // a kept store, read at once
    store.holdWrites();
    store.open(file());
    EXPECT_TRUE(store.onDisk());
    store.setInt("Highscore0", 30);
    // This covers what is pending now: Highscore0 goes through, while Score, set afterwards, waits
    // for the close.
    store.requestDurableCommit();
    store.endFrame();
    EXPECT_FALSE(store.hasPending()) << "a durable commit goes through a hold";
    store.setInt("Score", 12);
    store.endFrame();
    EXPECT_TRUE(store.hasPending());
    EXPECT_EQ(stored("Score"), -1);
  }
  EXPECT_EQ(stored("Highscore0"), 30);
  EXPECT_EQ(stored("Score"), 12) << "closing stores what was held";

  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    PrefStore store(log);
    store.holdWrites();
    store.open(file());
  }
  EXPECT_TRUE(fs::exists(file())) << "a store closed before its release is made all the same";
  EXPECT_EQ(log.warnings(), 0);
}

TEST_F(PrefStoreTest, AFolderInPlaceOfTheFileIsLeftAlone) {
  // Unlike a junk file, a folder is not renamed out of the way: the store does without a file and
  // warns once.
  fs::create_directories(file());
  PrefStore store(log);
  store.open(file());
  EXPECT_FALSE(store.onDisk());
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(log.warnings(), 1);
}

}  // namespace
}  // namespace twofold
