#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace twofold {

class Engine;

// A line store: named sections of lines in one plain text file. A section starts at a line
// beginning with "[id]" and runs to the next line beginning with "[". Failures go to the log;
// nothing here can stop the game.
class Utility {
 public:
  // The non-empty lines of section `id`; empty when the file cannot be read or has no such lines.
  static std::vector<std::string> GetLines(Engine& engine, const std::string& id);
  // Replaces every line of section `id` with `value`. A missing file is created holding a
  // "[tile]" section with `value`. False, with a log line, when nothing could be written.
  static bool SetLine(Engine& engine, const std::string& id, const std::string& value);

  // The engine's file; empty until set, and then every call reports that there is none. Kept
  // with the engine, so two games side by side each have their own.
  static void SetPath(Engine& engine, std::filesystem::path path);
  static const std::filesystem::path& Path(Engine& engine);

  struct State {
    explicit State(Engine&) {}
    std::filesystem::path PATH;
  };

 private:
  static std::string ConvertObjectToString(const std::string* obj) { return obj ? *obj : std::string(); }
};

}  // namespace twofold
