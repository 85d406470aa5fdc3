// Any bytes as ProjectConfig.txt: the loader gives a table or none, never a crash, and every
// lookup afterwards answers.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/config_loader.h"
#include "platform/engine.h"

// Writes the input as ProjectConfig.txt, points a fresh engine's resources at its directory, then
// looks up two parameters, parses the same bytes directly and builds the JSON object. Results are
// ignored, so only a crash, hang or sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  // The process id keeps fuzzers running side by side from overwriting each other's file.
  static const fs::path dir = fs::temp_directory_path() / ("twofold-fuzz-config-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // The inner scope closes the stream, so the bytes are written out before the engine starts.
    std::ofstream out(dir / "ProjectConfig.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  twofold::Engine::Options options;
  options.echoLog = false;
  options.resources = dir;
  twofold::Engine engine(options);
  twofold::ConfigLoader::GetParameter(engine, "skinsInResorces");
  twofold::ConfigLoader::GetParameter(engine, "skinName_0");
  twofold::ConfigLoader::StringToStruct(engine, std::string(reinterpret_cast<const char*>(data), size));
  twofold::ConfigLoader::GenerateJsonObj(engine);
  return 0;
}
