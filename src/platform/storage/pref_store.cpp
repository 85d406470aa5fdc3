#include "platform/storage/pref_store.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "platform/core/log.h"

namespace twofold {

namespace {
// One row per key; `kind` 0 is an integer in `ivalue`, 1 a text in `svalue`.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "ivalue INTEGER, svalue TEXT)";

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  explicit operator bool() const { return stmt != nullptr; }
};
}  // namespace

PrefStore::PrefStore(Log& log) : log_(log) {}
PrefStore::~PrefStore() { close(); }

void PrefStore::close() {
  if (!db_) return;
  if (hasPending()) flush();
  sqlite3_close(db_);
  db_ = nullptr;
}

void PrefStore::openInMemory() {
  close();
  values_.clear();
  dirty_.clear();
  file_.clear();
}

void PrefStore::open(const std::filesystem::path& file) {
  openInMemory();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (std::filesystem::is_directory(file, ec)) {
    log_.warning("Preference store " + file.string() + " is a folder; playing with an in-memory store");
    return;
  }
  if (openFile(file) && load()) return;
  // Something is wrong with the file itself: keep it for inspection and start afresh.
  bool existed = std::filesystem::exists(file, ec);
  close();
  values_.clear();
  if (existed) {
    moveAside(file, "it could not be read");
    if (openFile(file) && load()) return;
    close();
  }
  log_.warning("Preference store " + file.string() + " cannot be written; playing with an in-memory store");
  values_.clear();
}

void PrefStore::moveAside(const std::filesystem::path& file, const std::string& why) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file;
  aside += ".bad-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
    }
  }
  if (ec)
    log_.warning("Preference store " + file.string() + " is unreadable (" + why + ") and could not be moved aside");
  else
    log_.warning("Preference store " + file.string() + " is unreadable (" + why + "); moved it to " + aside.string() +
                 " and started with defaults");
}

bool PrefStore::openFile(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  file_ = file;
  // Short: a frame must never stall long on another game holding the store; we retry next frame.
  sqlite3_busy_timeout(db_, 20);
  // WAL keeps every committed frame whole even when the process is killed mid-write.
  return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") && exec(kSchema);
}

bool PrefStore::exec(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  return rc == SQLITE_OK;
}

bool PrefStore::load() {
  Statement q(db_, "SELECT key, kind, ivalue, svalue FROM prefs");
  if (!q) return false;
  int rc;
  while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(q.stmt, 0);
    if (!key) continue;
    if (sqlite3_column_int(q.stmt, 1) == 0) {
      values_[reinterpret_cast<const char*>(key)] = static_cast<int32_t>(sqlite3_column_int64(q.stmt, 2));
    } else {
      const unsigned char* text = sqlite3_column_text(q.stmt, 3);
      values_[reinterpret_cast<const char*>(key)] = std::string(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  return rc == SQLITE_DONE;
}

void PrefStore::setInt(const std::string& key, int32_t value) {
  values_[key] = value;
  dirty_.insert(key);
}

int32_t PrefStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

void PrefStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_.insert(key);
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PrefStore::deleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_.insert(key);
}

void PrefStore::flush() {
  if (dirty_.empty()) return;
  if (!db_) {
    dirty_.clear();  // in-memory store: nothing to write
    return;
  }
  if (!exec("BEGIN IMMEDIATE")) {
    if (!busyReported_) log_.warning("Preference store is busy (another game running?); will retry");
    busyReported_ = true;
    return;
  }
  Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, ivalue, svalue) VALUES (?1, ?2, ?3, ?4)");
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
  bool ok = upsert && remove;
  for (const auto& key : dirty_) {
    if (!ok) break;
    auto it = values_.find(key);
    sqlite3_stmt* s = it == values_.end() ? remove.stmt : upsert.stmt;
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
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (ok && exec("COMMIT")) {
    dirty_.clear();
    busyReported_ = false;
    return;
  }
  exec("ROLLBACK");
  if (!busyReported_) log_.warning(std::string("Preference store write failed: ") + sqlite3_errmsg(db_) + "; will retry");
  busyReported_ = true;
}

}  // namespace twofold
