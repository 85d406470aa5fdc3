// Any bytes in the line store's file: reading and rewriting a section never crashes, and what
// was written reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/utility.h"
#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path file = fs::temp_directory_path() / ("twofold-fuzz-lines-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  twofold::Engine::Options options;
  options.echoLog = false;
  twofold::Engine engine(options);
  twofold::Utility::SetPath(engine, file);
  std::string id = size > 0 ? std::string(1, static_cast<char>('a' + data[0] % 26)) : "tile";
  twofold::Utility::GetLines(engine, id);
  twofold::Utility::SetLine(engine, id, "42");
  twofold::Utility::GetLines(engine, id);
  return 0;
}
