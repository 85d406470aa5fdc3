// Whatever bytes sit where the preference store lives, opening it must neither crash nor lose
// the ability to store and read back a value.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/storage/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("twofold-fuzz-prefs-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "prefs.sqlite", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  twofold::Log log;
  log.setEcho(false);
  twofold::PrefStore store(log);
  store.open(dir / "prefs.sqlite");
  for (const auto& [key, value] : store.values()) (void)key, (void)value;
  store.setInt("Highscore0", 42);
  store.flush();
  if (store.getInt("Highscore0") != 42) std::abort();
  store.close();
  return 0;
}
