#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace twofold {

class Log;

// The preference store: 32-bit integers and texts under case-sensitive keys, on SQLite.
// Reads come from memory. Writes are kept pending until `flush`, or until the end of the
// frame, when the engine commits whatever is pending in one transaction; so a crash never loses
// a flushed value, and a killed process never leaves a half-written store.
class PrefStore {
 public:
  using Value = std::variant<int32_t, std::string>;

  explicit PrefStore(Log& log);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (or creates) the store file. A corrupt file is moved aside and a fresh store begun;
  // a folder that cannot be written gives an in-memory store. Both are logged, never fatal.
  void open(const std::filesystem::path& file);
  void openInMemory();
  void close();

  void setInt(const std::string& key, int32_t value);
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  void setString(const std::string& key, const std::string& value);
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void deleteKey(const std::string& key);

  // Writes everything pending to disk now.
  void flush();
  bool hasPending() const { return !dirty_.empty(); }

  const std::map<std::string, Value>& values() const { return values_; }
  bool onDisk() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 private:
  bool openFile(const std::filesystem::path& file);
  bool load();
  bool exec(const char* sql);
  void moveAside(const std::filesystem::path& file, const std::string& why);

  Log& log_;
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::set<std::string> dirty_;
  bool busyReported_ = false;
};

}  // namespace twofold
