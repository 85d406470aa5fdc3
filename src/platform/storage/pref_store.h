#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/store_path.h"

struct sqlite3;

namespace twofold {

class Log;

// The preference store: 32-bit integers and texts under case-sensitive keys, on SQLite.
// Reads come from memory. Writes are kept pending until `flush`, or until the end of the
// frame, when the engine commits whatever is pending in one transaction; so a crash of the game
// never loses a flushed value, and a killed process never leaves a half-written store. A power
// cut can take the last few commits back (they are synced at checkpoints), never one asked to be
// durable.
//
// The file is the player's: only a file SQLite itself calls corrupt or not a database is moved
// aside, under a name of its own. Links in the folder's path are followed; the store file and its
// side files must be regular files (a link, FIFO or device there is left alone, unused). When it
// cannot be written (full, I/O errors, read-only, locked) it is read if it can be, the game's
// writes wait in memory, and they are all written once the file takes writes.
class PrefStore {
 public:
  using Value = std::variant<int32_t, std::string>;
  using Change = std::function<void(PrefStore&)>;

  explicit PrefStore(Log& log);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (or creates) the store file; every failure is logged, none is fatal.
  void open(const std::filesystem::path& file);
  void openInMemory();
  void close();

  void setInt(const std::string& key, int32_t value);
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  void setString(const std::string& key, const std::string& value);
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void deleteKey(const std::string& key);

  // Keys starting with `prefix` are shared with other games on the same file: read again when
  // the file changes under this game, and inside every write transaction before `update`s run.
  void share(const std::string& prefix);
  // Runs `change` now on the values in memory, and again inside the write transaction on the
  // file's freshest shared values, so what another game stored meanwhile is merged, never
  // overwritten. A change should touch shared keys only: it may run more than once.
  void update(Change change);

  // Writes everything pending now; a file that did not take writes is tried again once a
  // retry interval or `kRetryFrames` frames have passed, whichever comes first. While writes
  // are held, only a durable commit is written.
  void flush();
  // Until `releaseWrites`, writes wait in memory (a durable commit excepted), and a store file
  // that is not there yet is made only then: a window's first frame need not wait for the disk,
  // which on a fresh folder means making the file, its log and its table, each synced. Set
  // before `open`; `close` stores everything, held or not.
  void holdWrites() { held_ = true; }
  // Makes the file if it is still to be made, even with nothing to write, and writes what waited.
  void releaseWrites();
  bool writesHeld() const { return held_; }
  // The next commit (the end of this frame's, or the next flush) is synced to the disk itself, so
  // it outlasts a power cut; the others are synced at checkpoints. For the few writes a player
  // would miss most, such as a finished game's table entry.
  void requestDurableCommit() { durableNext_ = true; }
  // End of a frame: flushes what is pending and notices what other games wrote.
  void endFrame();
  bool hasPending() const { return !ops_.empty(); }
  // Goes up whenever shared values were read again and differed.
  uint64_t revision() const { return revision_; }
  void setRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }

  const std::map<std::string, Value>& values() const { return values_; }
  // Whether the file is open for writing.
  bool onDisk() const { return db_ != nullptr; }
  // Whether what the game stores is meant to reach a file (now or once it takes writes); false
  // when it plays on an in-memory store, which keeps nothing once the game quits.
  bool keepsData() const { return wantFile_; }
  // Whether the store was meant to live in a file and plays in memory instead (no usable folder,
  // a file that is no store's, a damaged one that could not be moved aside): the player is told
  // that scores will not be kept. A store opened in memory on purpose (tests) is not.
  bool unkept() const { return unkept_; }
  void markUnkept() { unkept_ = true; }
  // Whether the values came from the file (also when it could only be read).
  bool loadedFromFile() const { return loaded_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  // A pending write: a batch of plain sets (nullopt deletes), or one `update`.
  struct Op {
    std::map<std::string, std::optional<Value>> sets;
    Change change;
  };
  using Rows = std::map<std::string, Value>;

  void set(const std::string& key, std::optional<Value> value);
  void connect();
  std::string wrongFile() const;
  int openWritable(Rows& rows);
  void matchSideFiles();
  bool openReadOnly(Rows& rows);
  int readRows(Rows& rows);
  void adopt(Rows rows);
  bool commit();
  void refreshShared(const Rows& rows);
  bool isShared(const std::string& key) const;
  void closeDb();
  bool moveAside();
  void noticeOtherWriters();
  void holdOff();
  void store();

  Log& log_;
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  StorePath path_;
  bool wantFile_ = false;  // a file store that is not (yet) writable is retried
  bool loaded_ = false;
  bool durableNext_ = false;
  bool unkept_ = false;
  bool held_ = false;         // see holdWrites
  bool createLater_ = false;  // opened while held, with no file there yet
  std::map<std::string, Value> values_;
  std::vector<Op> ops_;
  bool replaying_ = false;         // sets go to `touched_` instead of becoming new pending writes
  std::set<std::string> touched_;  // keys the transaction being built writes
  std::string lastError_;
  std::vector<std::string> shared_;
  uint64_t revision_ = 0;
  int64_t dataVersion_ = -1;
  int reportedCode_ = 0;  // the failure last logged, so a retry that fails alike stays quiet
  std::chrono::milliseconds retryInterval_{1000};
  std::chrono::steady_clock::time_point nextRetry_{};
  int retryFramesLeft_ = 0;
  static constexpr int kRetryFrames = 60;
  std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace twofold
