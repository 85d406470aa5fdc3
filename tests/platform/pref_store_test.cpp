/*
 * Checks what the preference store keeps on disk and how it goes on when the file is damaged,
 * locked, or cannot be created. Each test works in its own temporary folder and opens the store on
 * prefs.sqlite there. Set values are readable at once but reach the file with a flush or the end
 * of a frame, so durability is checked through a second store opened on the same file. The shared
 * log shows which troubles were reported, and how often.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/storage/pref_store.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs in parallel out of each other's folders.
    dir = fs::temp_directory_path() / ("twofold-prefs-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.setEcho(false);
  }
  void TearDown() override {
    // The read-only test takes away write permission, without which the folder's contents could
    // not be removed.
    chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
  fs::path file() const { return dir / "prefs.sqlite"; }
  fs::path dir;
  Log log;
};

TEST_F(PrefStoreTest, ValuesSurviveClosingAndReopening) {
  {
    // The inner block destroys this store before the next one opens, so the values below can only
    // come from the file.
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
  EXPECT_EQ(log.warnings(), 0);
}

// A child plays frames against the store and is killed without any chance to clean up.
TEST_F(PrefStoreTest, AKilledProcessLosesNothingFlushedNorAnyFinishedFrame) {
  // The child reports through this pipe that its last write is done, so the kill cannot come too
  // early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    testing::Headless h({.dataDir = dir});
    h.loadScene("Empty", [](Engine&) {});
    h.prefs().setInt("flushed", 1);
    h.prefs().flush();
    h.prefs().setInt("frameWrite", 2);  // no flush: the end of the frame commits it
    h.step();
    h.prefs().setInt("unfinished", 3);  // written after the last finished frame
    char ok = 'k';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // Keeps the child alive with its store open until the kill. SIGKILL cannot be caught, so no
    // destructor gets to flush the unfinished value.
    pause();
    _exit(0);
  }
  // With the parent's copy of the write end closed, a child that dies early makes the read return
  // 0 instead of blocking for good.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone before the file is opened again.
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
  int aside = 0;
  // Adds 1 for each name that starts with the prefix; whatever follows "bad-" is left open.
  for (auto& entry : fs::directory_iterator(dir))
    aside += entry.path().filename().string().rfind("prefs.sqlite.bad-", 0) == 0;
  EXPECT_EQ(aside, 1) << "the bad file is kept, not deleted";
  EXPECT_EQ(log.warnings(), 1);
  EXPECT_TRUE(log.contains("moved it to"));
}

TEST_F(PrefStoreTest, AReadOnlyFolderGivesAnInMemoryStore) {
  if (geteuid() == 0) {
    // Root writes through permission bits; a path below a plain file cannot be created by anyone.
    std::ofstream(dir / "blocker") << "x";
    PrefStore store(log);
    store.open(dir / "blocker" / "prefs.sqlite");
    EXPECT_FALSE(store.onDisk());
    store.setInt("Highscore0", 5);
    store.flush();
    EXPECT_EQ(store.getInt("Highscore0"), 5);
    EXPECT_TRUE(log.contains("in-memory store"));
    return;
  }
  // Read and enter, but not write: SQLite cannot create the file here.
  chmod(dir.c_str(), 0555);
  PrefStore store(log);
  store.open(file());
  EXPECT_FALSE(store.onDisk());
  store.setInt("Highscore0", 5);
  EXPECT_EQ(store.getInt("Highscore0"), 5);
  EXPECT_TRUE(log.contains("in-memory store"));
}

TEST_F(PrefStoreTest, AnEmptyFileIsAFreshStore) {
  // SQLite takes a file of zero bytes as an empty database, so unlike the junk above it is neither
  // moved aside nor warned about.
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
  // IMMEDIATE takes the write lock at once, without waiting for a first write, so the store's
  // flush meets a held lock while reads still work.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  PrefStore store(log);
  store.open(file());
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.getInt("Highscore0"), 10) << "reading works while another game writes";
  store.setInt("Highscore0", 20);
  store.flush();
  // A flush that finds the file busy keeps the value for a later try.
  EXPECT_TRUE(store.hasPending());
  store.flush();
  EXPECT_EQ(log.warnings(), 1) << "said once, not at every retry";
  EXPECT_TRUE(log.contains("busy"));

  sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  store.flush();
  EXPECT_FALSE(store.hasPending());
  // A fresh store, because the writing one would answer 20 from its own values even if nothing had
  // reached the file.
  PrefStore reader(log);
  reader.open(file());
  EXPECT_EQ(reader.getInt("Highscore0"), 20);
}

TEST_F(PrefStoreTest, AFolderInPlaceOfTheFileIsLeftAlone) {
  fs::create_directories(file());
  PrefStore store(log);
  store.open(file());
  EXPECT_FALSE(store.onDisk());
  // Unlike a corrupt file, the folder is not moved aside; the store does without a file and warns
  // once.
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(log.warnings(), 1);
}

}  // namespace
}  // namespace twofold
