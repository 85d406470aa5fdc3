#include "platform/storage/pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/files.h"

namespace twofold {

namespace fs = std::filesystem;

namespace {
// One row per key; `kind` 0 is an integer in `ivalue`, 1 a text in `svalue`.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "ivalue INTEGER, svalue TEXT)";

// WAL keeps every committed frame whole even when the process is killed mid-write. Small
// checkpoints and a size limit keep the log near the store's own size, so a long run never
// fills the disk with it.
constexpr const char* kSetup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                  "PRAGMA journal_size_limit=65536", "PRAGMA wal_autocheckpoint=16", kSchema};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  explicit operator bool() const { return stmt != nullptr; }
};

// Only SQLite's own verdict on the file's content counts as damage.
bool isDamaged(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
// 0, or the system's error; EEXIST when `to` is taken.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;  // else a file system without it
#endif
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// SQLite's words, its code, and what the system said underneath ("disk I/O error" can be a full disk).
std::string errorText(sqlite3* db, int code) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  text += " [SQLite code " + std::to_string(code);
  if (int sys = db ? sqlite3_system_errno(db) : 0) text += std::string(", ") + std::strerror(sys);
  return text + "]";
}

// What is wrong with `path` as one of the store's files: nothing when it is a regular file or
// absent. A link may point at any file of the player's, and a FIFO or device would hang or eat
// the store's reads and writes; none of them is touched.
std::string notAFile(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// Whether no file of the store's is there, under any of its names.
bool absent(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path name = file;
    name += suffix;
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0 || errno != ENOENT) return false;
  }
  return true;
}

int64_t dataVersion(sqlite3* db) {
  Statement q(db, "PRAGMA data_version");
  if (!q || sqlite3_step(q.stmt) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(q.stmt, 0);
}
}  // namespace

PrefStore::PrefStore(Log& log) : log_(log) {}
PrefStore::~PrefStore() { close(); }

void PrefStore::closeDb() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void PrefStore::close() {
  if (createLater_ && !db_) connect();
  createLater_ = false;
  if (hasPending() && !db_ && wantFile_) retryFramesLeft_ = 0;  // one last try
  store();
  if (hasPending())
    log_.warning("Preference store " + file_.string() + ": " + std::to_string(ops_.size()) +
                 " pending writes could not be stored before closing");
  if (db_) sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  closeDb();
  path_.clear();
  wantFile_ = false;
}

void PrefStore::openInMemory() {
  close();
  values_.clear();
  ops_.clear();
  file_.clear();
  loaded_ = false;
  unkept_ = false;
  createLater_ = false;
  reportedCode_ = 0;
  dataVersion_ = -1;
}

void PrefStore::open(const fs::path& file) {
  openInMemory();
  file_ = file;
  unkept_ = true;  // until the file is taken
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::string why;
  if (!files::createDirectory(folder, why)) {
    log_.warning("Preference store " + file.string() + ": no folder for it (" + why +
                 "); playing with an in-memory store, so scores will not be kept");
    return;
  }
  // Links along the folder's path are the system's or the player's own layout (/home on
  // /var/home, a linked ~/.local/share) and are followed. SQLite, told not to follow links,
  // refuses one anywhere in the path; on the resolved folder it refuses only a linked file.
  std::error_code ec;
  fs::path real = fs::canonical(folder, ec);
  if (ec) {
    log_.warning("Preference store " + file.string() + ": its folder cannot be resolved (" + ec.message() +
                 "); playing with an in-memory store, so scores will not be kept");
    return;
  }
  file_ = real / file.filename();
  if (std::string wrong = notAFile(file_); !wrong.empty()) {
    log_.warning("Preference store " + file_.string() + " " + wrong +
                 "; it is left alone and nothing is written to it; playing with an in-memory store, so "
                 "scores will not be kept");
    return;
  }
  if (!path_.reset(file_)) {
    log_.warning("Preference store " + file_.string() +
                 ": its folder cannot be opened; playing with an in-memory store");
    return;
  }
  wantFile_ = true;
  unkept_ = false;
  // Nothing to read where neither the file nor its log is there: it is made once writes are
  // let through.
  if (held_ && absent(file_)) {
    createLater_ = true;
    return;
  }
  connect();
}

int PrefStore::readRows(Rows& rows) {
  Statement q(db_, "SELECT key, kind, ivalue, svalue FROM prefs");
  if (!q) return sqlite3_extended_errcode(db_);
  int rc;
  while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
    // Read by length: a text may hold a zero byte, as it was written.
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0));
    if (!key) continue;
    std::string name(key, static_cast<size_t>(sqlite3_column_bytes(q.stmt, 0)));
    if (sqlite3_column_int(q.stmt, 1) == 0) {
      rows[name] = static_cast<int32_t>(sqlite3_column_int64(q.stmt, 2));
    } else {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 3));
      rows[name] = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(q.stmt, 3))) : std::string();
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
}

// SQLite makes the side files with the store's permissions at the time: made while the store
// was read-only, they would keep it from being written after it is writable again.
void PrefStore::matchSideFiles() {
  std::error_code ec;
  fs::file_status main = fs::status(file_, ec);
  if (ec || (main.permissions() & fs::perms::owner_write) == fs::perms::none) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file_;
    side += suffix;
    fs::file_status status = fs::symlink_status(side, ec);
    if (!ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
      fs::permissions(side, main.permissions(), ec);
  }
}

int PrefStore::openWritable(Rows& rows) {
  matchSideFiles();
  // A link is refused in `open`; this also refuses one put in its place since.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (path_.vfs() ? 0 : SQLITE_OPEN_NOFOLLOW);
  int rc = sqlite3_open_v2(path_.path().c_str(), &db_, flags, path_.vfs());
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    // Short: a frame must never stall long on another game holding the store; we retry next frame.
    sqlite3_busy_timeout(db_, 20);
    for (const char* sql : kSetup)
      if ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = readRows(rows);
  if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
    closeDb();
    lastError_ = "the file is read-only [SQLite code " + std::to_string(SQLITE_READONLY) + "]";
    return SQLITE_READONLY;
  }
  if (rc != SQLITE_OK) {
    lastError_ = errorText(db_, rc);
    closeDb();
  }
  return rc;
}

bool PrefStore::openReadOnly(Rows& rows) {
  // The second try ignores locks and the write-ahead log: it sees the last checkpoint, which is
  // still better than an empty table.
  for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
    int rc = sqlite3_open_v2(path_.uri(query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path_.vfs());
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db_, 20);
      rows.clear();
      rc = readRows(rows);
    }
    closeDb();
    if (rc == SQLITE_OK) return true;
  }
  return false;
}

void PrefStore::adopt(Rows rows) {
  if (loaded_) return;
  // What the game wrote before the file could be read goes over the file's values.
  values_ = std::move(rows);
  loaded_ = true;
  replaying_ = true;
  for (Op& op : ops_) {
    for (auto& [key, value] : op.sets) set(key, value);
    if (op.change) op.change(*this);
  }
  replaying_ = false;
}

// Checked before every open, since a file can be swapped for a link or a FIFO between tries.
std::string PrefStore::wrongFile() const {
  if (std::string wrong = notAFile(file_); !wrong.empty()) return file_.string() + " " + wrong;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = file_;
    side += suffix;
    if (std::string wrong = notAFile(side); !wrong.empty()) return side.string() + " " + wrong;
  }
  return "";
}

void PrefStore::connect() {
  Rows rows;
  if (std::string wrong = wrongFile(); !wrong.empty()) {
    holdOff();
    if (reportedCode_ == SQLITE_CANTOPEN) return;
    reportedCode_ = SQLITE_CANTOPEN;
    log_.warning("Preference store " + file_.string() + " cannot be opened: " + wrong +
                 ", which is left alone; the game's writes wait in memory until it is a file again");
    return;
  }
  int rc = openWritable(rows);
  if (isDamaged(rc) && fs::exists(file_)) {
    if (!moveAside()) {
      wantFile_ = false;
      unkept_ = true;
      return;
    }
    rows.clear();
    rc = openWritable(rows);
  }
  if (rc == SQLITE_OK) {
    dataVersion_ = dataVersion(db_);
    adopt(std::move(rows));
    if (reportedCode_ != 0) log_.info("Preference store " + file_.string() + " takes writes again");
    reportedCode_ = 0;
    return;
  }
  bool read = !loaded_ && openReadOnly(rows);
  if (read) adopt(std::move(rows));
  holdOff();
  if (rc == reportedCode_) return;
  reportedCode_ = rc;
  log_.warning("Preference store " + file_.string() + " cannot be written (" + lastError_ +
               "); the file is kept as it is" + (read ? ", its values are shown" : "") +
               ", and the game's writes wait in memory until it takes them");
}

// A free name for a damaged store: `.bad-<seconds>`, then `-2`, `-3`, ... within one second.
// The rename itself refuses to replace (where the system can), so two games never take one name.
bool PrefStore::moveAside() {
  auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  fs::path aside;
  std::error_code ec;
  int code = 0;
  for (int n = 1; n < 1000; ++n) {
    aside = file_;
    aside += ".bad-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : "");
    code = renameNoReplace(file_, aside);
    if (code != EEXIST) break;
  }
  if (code != 0) {
    log_.warning("Preference store " + file_.string() + " is damaged (" + lastError_ +
                 ") and could not be moved aside (" + std::strerror(code) + "); playing with an in-memory store");
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file_, sideAside = aside;
    side += suffix;
    sideAside += suffix;
    if (fs::exists(side, ec)) renameNoReplace(side, sideAside);
  }
  log_.warning("Preference store " + file_.string() + " is damaged (" + lastError_ + "); moved it to " +
               aside.string() + " and started with defaults");
  return true;
}

bool PrefStore::isShared(const std::string& key) const {
  for (const auto& prefix : shared_)
    if (key.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

void PrefStore::share(const std::string& prefix) {
  for (const auto& p : shared_)
    if (p == prefix) return;
  shared_.push_back(prefix);
}

void PrefStore::refreshShared(const Rows& rows) {
  bool changed = false;
  for (auto it = values_.begin(); it != values_.end();) {
    if (isShared(it->first) && !rows.count(it->first)) {
      it = values_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  for (const auto& [key, value] : rows) {
    if (!isShared(key)) continue;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) continue;
    values_[key] = value;
    changed = true;
  }
  if (changed) ++revision_;
}

void PrefStore::set(const std::string& key, std::optional<Value> value) {
  if (value)
    values_[key] = *value;
  else
    values_.erase(key);
  if (replaying_) {
    touched_.insert(key);
    return;
  }
  if (ops_.empty() || ops_.back().change) ops_.emplace_back();
  ops_.back().sets[key] = std::move(value);
}

void PrefStore::setInt(const std::string& key, int32_t value) { set(key, Value(value)); }

void PrefStore::setString(const std::string& key, const std::string& value) { set(key, Value(value)); }

void PrefStore::deleteKey(const std::string& key) {
  if (values_.count(key)) set(key, std::nullopt);
}

int32_t PrefStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PrefStore::update(Change change) {
  replaying_ = true;
  change(*this);
  replaying_ = false;
  touched_.clear();
  ops_.push_back(Op{{}, std::move(change)});
}

bool PrefStore::commit() {
  // A commit asked to outlast a power cut syncs the log at once; the others leave it to the
  // next checkpoint, which a crash of the game alone never loses either.
  const bool durable = durableNext_;
  if (durable) sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  Rows rows;
  if (rc == SQLITE_OK) rc = readRows(rows);
  if (rc == SQLITE_OK) {
    // Inside the write lock, so nobody can slip a write in between this read and ours.
    refreshShared(rows);
    replaying_ = true;
    touched_.clear();
    for (Op& op : ops_) {
      for (auto& [key, value] : op.sets) set(key, value);
      if (op.change) op.change(*this);
    }
    replaying_ = false;
    Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, ivalue, svalue) VALUES (?1, ?2, ?3, ?4)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert || !remove) rc = sqlite3_extended_errcode(db_);
    for (auto k = touched_.begin(); rc == SQLITE_OK && k != touched_.end(); ++k) {
      const std::string& key = *k;
      auto it = values_.find(key);
      // Every row of the key goes first: a table made by someone else may lack the key's
      // uniqueness, and an older row left beside ours could be the one read back.
      sqlite3_reset(remove.stmt);
      sqlite3_bind_text(remove.stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(remove.stmt) != SQLITE_DONE) {
        rc = sqlite3_extended_errcode(db_);
        break;
      }
      if (it == values_.end()) continue;
      sqlite3_stmt* s = upsert.stmt;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (it != values_.end()) {
        if (auto* i = std::get_if<int32_t>(&it->second)) {
          sqlite3_bind_int(s, 2, 0);
          sqlite3_bind_int64(s, 3, *i);
          sqlite3_bind_null(s, 4);
        } else {
          const std::string& text = std::get<std::string>(it->second);
          sqlite3_bind_int(s, 2, 1);
          sqlite3_bind_null(s, 3);
          sqlite3_bind_text(s, 4, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(s) != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (durable && sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    durableNext_ = false;
    ops_.clear();
    touched_.clear();
    reportedCode_ = 0;
    return true;
  }
  // The real error, read before a rollback can replace it.
  lastError_ = errorText(db_, rc);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  touched_.clear();
  if (isBusy(rc)) {
    if (reportedCode_ != SQLITE_BUSY) log_.warning("Preference store is busy (another game running?); will retry");
    reportedCode_ = SQLITE_BUSY;
    return false;
  }
  if (rc != reportedCode_)
    log_.warning("Preference store " + file_.string() + " write failed (" + lastError_ +
                 "); the game's writes wait in memory until it takes them");
  reportedCode_ = rc;
  // Open afresh on the next try: after an I/O error the connection itself is not trusted.
  closeDb();
  holdOff();
  return false;
}

void PrefStore::flush() {
  if (held_ && !durableNext_) return;
  store();
}

void PrefStore::releaseWrites() {
  held_ = false;
  if (createLater_ && !db_) connect();
  createLater_ = false;
  store();
}

void PrefStore::store() {
  if (ops_.empty()) return;
  if (!db_) {
    if (!wantFile_) {
      ops_.clear();  // in-memory store: the values are all there is
      return;
    }
    if (retryFramesLeft_ > 0 && std::chrono::steady_clock::now() < nextRetry_) return;
    connect();
    if (!db_) return;
  }
  commit();
}

void PrefStore::noticeOtherWriters() {
  auto now = std::chrono::steady_clock::now();
  if (!db_ || shared_.empty() || now < nextPoll_) return;
  nextPoll_ = now + std::chrono::milliseconds(250);
  int64_t version = dataVersion(db_);
  if (version == dataVersion_) return;
  dataVersion_ = version;
  Rows rows;
  if (readRows(rows) == SQLITE_OK) refreshShared(rows);
}

void PrefStore::holdOff() {
  nextRetry_ = std::chrono::steady_clock::now() + retryInterval_;
  retryFramesLeft_ = retryInterval_.count() > 0 ? kRetryFrames : 0;
}

void PrefStore::endFrame() {
  if (retryFramesLeft_ > 0) --retryFramesLeft_;
  if (hasPending())
    flush();
  else
    noticeOtherWriters();
}

}  // namespace twofold
