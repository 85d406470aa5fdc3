// The preference store on real SQLite files: the input forms a store file (rows of every kind,
// odd keys and texts, another journal mode, sometimes a few bytes damaged afterwards), the store
// opens it, takes a run of writes, flushes and reopens; then a fresh store must read from disk
// exactly what the game last had in memory, unless the store said that the file failed it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/pref_store.h"

namespace {

namespace fs = std::filesystem;

void formStore(FuzzedDataProvider& in, const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  const char* modes[] = {"PRAGMA journal_mode=WAL", "PRAGMA journal_mode=DELETE", "PRAGMA journal_mode=TRUNCATE"};
  sqlite3_exec(db, modes[in.ConsumeIntegralInRange(0, 2)], nullptr, nullptr, nullptr);
  // Mostly the store's own table; now and then one that only looks like it.
  const char* schemas[] = {
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
      "CREATE TABLE prefs (key, kind, ivalue, svalue)", "CREATE TABLE other (x)"};
  sqlite3_exec(db, schemas[in.ConsumeIntegralInRange(0, 9) / 4], nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3, ?4)", -1, &put, nullptr);
  for (int rows = in.ConsumeIntegralInRange(0, 24); put && rows > 0; --rows) {
    std::string key = in.ConsumeRandomLengthString(24);
    sqlite3_reset(put);
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2, in.ConsumeIntegralInRange(-1, 2));
    if (in.ConsumeBool())
      sqlite3_bind_int64(put, 3, in.ConsumeIntegral<int64_t>());
    else
      sqlite3_bind_null(put, 3);
    std::string text = in.ConsumeRandomLengthString(64);
    if (in.ConsumeBool())
      sqlite3_bind_text(put, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_blob(put, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_step(put);
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
  // A few bytes of the finished file damaged, as a failing disk would.
  for (int flips = in.ConsumeIntegralInRange(-6, 3); flips > 0; --flips) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(in.ConsumeIntegralInRange<std::streamoff>(0, static_cast<std::streamoff>(fs::file_size(file)) - 1));
    f.put(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // On a memory disk where there is one: syncs cost nothing there, and a run is many files.
  static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path dir = base / ("twofold-fuzz-prefs-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.sqlite";
  FuzzedDataProvider in(data, size);
  formStore(in, file);

  twofold::Log log;
  log.setEcho(false);
  std::map<std::string, twofold::PrefStore::Value> expected;
  {
    twofold::PrefStore store(log);
    store.open(file);
    expected = store.values();
    while (in.remaining_bytes() > 0) {
      const std::string key = in.ConsumeBool() ? "Highscore" + std::to_string(in.ConsumeIntegralInRange(0, 10))
                                               : in.ConsumeRandomLengthString(16);
      switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1: {
          int32_t v = in.ConsumeIntegral<int32_t>();
          store.setInt(key, v);
          expected[key] = v;
          break;
        }
        case 2: {
          std::string v = in.ConsumeRandomLengthString(48);
          store.setString(key, v);
          expected[key] = v;
          break;
        }
        case 3:
          store.deleteKey(key);
          expected.erase(key);
          break;
        case 4:
          if (in.ConsumeBool()) store.requestDurableCommit();
          store.flush();
          break;
        default: store.endFrame(); break;
      }
      if (store.values() != expected) std::abort();  // what the game reads is what it wrote
    }
    store.close();
  }
  // Every failure of the file to take or give back values is a warning; without one, the disk
  // must hold exactly what the game had.
  const bool clean = log.warnings() == 0;
  twofold::PrefStore again(log);
  again.open(file);
  if (clean && again.values() != expected) std::abort();
  again.setInt("Highscore0", 42);
  again.flush();
  if (again.getInt("Highscore0") != 42) std::abort();
  again.close();
  return 0;
}
