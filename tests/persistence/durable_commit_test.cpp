// A finished game's table entry is synced to the disk in the commit that stores it, so a power
// cut right after the game over cannot take it back; every other commit leaves syncing to the
// checkpoints. Syncs are counted by a SQLite VFS wrapped around the default one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/pref_store.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// Every file SQLite opens through the default VFS, with xSync counted.
struct CountingFile {
  // Must stay the first member: SQLite holds a sqlite3_file pointer, which the functions below
  // cast back to CountingFile.
  sqlite3_file base;
  // Points into the same allocation, just past this struct, so it is not freed separately.
  sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
// SQLite keeps a pointer to this while it is registered, so it has to live as long as the
// registration.
sqlite3_vfs countingVfs;
// Shared by the wrapped files and filled at the first successful open; iVersion 0 means not filled
// yet.
sqlite3_io_methods countingMethods;
// Only ever grows, so tests compare it with a value taken earlier.
int syncs = 0;

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* self = reinterpret_cast<CountingFile*>(file);
  // SQLite allocates szOsFile bytes for a file; SetUpTestSuite enlarges that by one CountingFile,
  // which leaves room here for the real file.
  self->real = reinterpret_cast<sqlite3_file*>(self + 1);
  int rc = realVfs->xOpen(realVfs, name, self->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so a null left by the
  // real open is passed on.
  self->base.pMethods = self->real->pMethods ? &countingMethods : nullptr;
  // The methods are taken up once, but each wrapper looks up the real ones through its own file,
  // so no file is tied to the first one's functions.
  if (self->real->pMethods && countingMethods.iVersion == 0) {
    const sqlite3_io_methods& m = *self->real->pMethods;
    // Tells SQLite which of the later entries it may call: the shared memory ones need version 2,
    // xFetch and xUnfetch version 3.
    countingMethods.iVersion = m.iVersion;
    countingMethods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
    countingMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return inner(f)->pMethods->xRead(inner(f), b, n, o);
    };
    countingMethods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return inner(f)->pMethods->xWrite(inner(f), b, n, o);
    };
    countingMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
      return inner(f)->pMethods->xTruncate(inner(f), s);
    };
    countingMethods.xSync = [](sqlite3_file* f, int flags) {
      // Counted before the call is passed on, so a sync that fails counts too.
      ++syncs;
      return inner(f)->pMethods->xSync(inner(f), flags);
    };
    countingMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
      return inner(f)->pMethods->xFileSize(inner(f), s);
    };
    countingMethods.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
    countingMethods.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
    countingMethods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
    };
    countingMethods.xFileControl = [](sqlite3_file* f, int op, void* a) {
      return inner(f)->pMethods->xFileControl(inner(f), op, a);
    };
    countingMethods.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    countingMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    };
    countingMethods.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** o) {
      return inner(f)->pMethods->xShmMap(inner(f), p, s, e, o);
    };
    countingMethods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
      return inner(f)->pMethods->xShmLock(inner(f), o, n, fl);
    };
    countingMethods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    countingMethods.xShmUnmap = [](sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); };
    countingMethods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
      return inner(f)->pMethods->xFetch(inner(f), o, n, p);
    };
    countingMethods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return inner(f)->pMethods->xUnfetch(inner(f), o, p);
    };
  }
  return rc;
}

class DurableCommitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to be found before the counting one becomes the default, or countingOpen would end up
    // calling itself.
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real functions for everything but opening, such as deleting files or
    // telling the time.
    countingVfs = *realVfs;
    countingVfs.zName = "twofold-counting";
    countingVfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + realVfs->szOsFile;
    countingVfs.xOpen = countingOpen;
    sqlite3_vfs_register(&countingVfs, 1);  // the default for every store opened from here on
  }
  static void TearDownTestSuite() {
    sqlite3_vfs_unregister(&countingVfs);
    // Registering it again with the flag set makes the real one the default once more.
    sqlite3_vfs_register(realVfs, 1);
  }
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("twofold-durable-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DurableCommitTest, OnlyACommitAskedToBeDurableIsSynced) {
  Log log;
  log.setEcho(false);
  PrefStore store(log);
  store.open(dir / "prefs.sqlite");
  // A store that is not on disk would never sync, and the checks for no sync would pass without
  // proving anything.
  ASSERT_TRUE(store.onDisk());
  store.setInt("Warm", 1);
  store.flush();  // the log's first frame is written (and synced once, as SQLite starts a log)

  const int before = syncs;
  for (int i = 0; i < 3; ++i) {
    store.setInt("Move", i);
    store.flush();
  }
  EXPECT_EQ(syncs, before) << "a move's commit is not synced";

  store.setInt("Highscore0", 480);
  // Holds for the next commit only, as the ordinary flush further down shows.
  store.requestDurableCommit();
  store.flush();
  EXPECT_GT(syncs, before) << "the durable commit reached the disk itself";

  const int after = syncs;
  store.setInt("Move", 9);
  store.flush();
  EXPECT_EQ(syncs, after) << "the one after it is an ordinary commit again";
  EXPECT_EQ(log.warnings(), 0);
}

TEST_F(DurableCommitTest, TheGameOverFrameSyncsTheTable) {
  {
    // Only stores the board. The inner scope ends this engine before the next one opens the same
    // folder and resumes from it.
    testing::Headless h(testing::Headless::Options{.dataDir = dir});
    // A full board with no pair: the resumed game is over after the end-of-game check's wait.
    h.prefs().setString("ResumeBoard_4", "1 4 480 2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2");
  }
  testing::Headless h(testing::Headless::Options{.dataDir = dir, .withGameScenes = true});
  ASSERT_TRUE(h.loadScene("Game"));
  h.advance(1.0f);  // the scene's own first writes are committed by now
  const int before = syncs;
  // Half a second more makes 1.5 s since loading, when the entry is still 0; at 2.0 s it is 480,
  // so the game ends in the second half second.
  h.advance(0.5f);
  EXPECT_EQ(syncs, before);
  EXPECT_EQ(h.prefs().getInt("Highscore0"), 0) << "not over yet";
  h.advance(0.5f);
  // The 480 is the score in the stored board. If the game has not ended, the sync check below
  // would mean nothing, so the test stops here.
  ASSERT_EQ(h.prefs().getInt("Highscore0"), 480) << "the game ended";
  // There was no sync up to 1.5 s, so this one falls in the same half second as the new entry.
  EXPECT_GT(syncs, before) << "its table entry was synced in the frame that stored it";
}

}  // namespace
}  // namespace twofold
