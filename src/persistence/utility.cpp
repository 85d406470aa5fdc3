/*
 * Works on a plain text file of sections, each opened by a line such as [id], and reads or
 * rewrites one section per call. SetPath must come first: with an empty path GetLines returns
 * nothing and SetLine returns false, each after a warning. Both read the file anew, so no lines
 * are kept between calls.
 */
#include "persistence/utility.h"

#include <system_error>

#include "platform/engine.h"
#include "platform/storage/files.h"

namespace twofold {

void Utility::SetPath(Engine& engine, std::filesystem::path path) { engine.service<State>().PATH = std::move(path); }

const std::filesystem::path& Utility::Path(Engine& engine) { return engine.service<State>().PATH; }

namespace {

// A backward search from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// Reads the file's lines, or says in the log why it could not.
bool readLines(Engine& engine, const std::filesystem::path& path, std::vector<std::string>& lines) {
  if (path.empty()) {
    engine.log().warning("Utility: no file is set for the line store");
    return false;
  }
  if (files::readAllLines(path, lines)) return true;
  engine.log().warning("Utility: cannot read '" + path.string() + "'");
  return false;
}

}  // namespace

std::vector<std::string> Utility::GetLines(Engine& engine, const std::string& id) {
  const std::filesystem::path& PATH = Path(engine);
  std::vector<std::string> lines, out;
  if (!readLines(engine, PATH, lines)) return out;
  const std::string header = "[" + id + "]";
  bool found = false;
  // With the lines [a], x, an empty one, y and [b], the id a gives x and y. Only the start of the
  // header line is compared, so text may follow its bracket.
  for (const std::string& line : lines) {
    if (!found) {
      found = startsWith(line, header);
      continue;
    }
    if (startsWith(line, "[")) break;
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

bool Utility::SetLine(Engine& engine, const std::string& id, const std::string& value) {
  const std::filesystem::path& PATH = Path(engine);
  std::vector<std::string> lines;
  if (!readLines(engine, PATH, lines)) {
    if (PATH.empty()) return false;
    // With an error code, exists reports a failed check instead of throwing, and such a failure
    // also leaves the file untouched.
    std::error_code ec;
    // Only a file that is not there is made afresh: one that exists but cannot be read is kept.
    if (std::filesystem::exists(PATH, ec) || ec) {
      engine.log().warning("Utility: '" + PATH.string() + "' is left as it is");
      return false;
    }
    if (!files::writeAllText(PATH, "[tile]\n" + value)) {
      engine.log().warning("Utility: cannot write '" + PATH.string() + "'");
      return false;
    }
    return true;
  }
  const std::string header = "[" + id + "]";
  std::vector<std::string> out;
  bool found = false, done = false;
  for (const std::string& line : lines) {
    // The header is copied before found is set, so it stays in place; once done is set, the
    // remaining lines pass through unchanged.
    if (!found || done) {
      out.push_back(line);
      if (!found) found = startsWith(line, header);
      continue;
    }
    if (startsWith(line, "[")) {
      done = true;  // a later section with the same id is left alone
      out.push_back(line);
      continue;
    }
    out.push_back(ConvertObjectToString(&value));
  }
  if (!files::writeAllLines(PATH, out)) {
    engine.log().warning("Utility: cannot write '" + PATH.string() + "'");
    return false;
  }
  return true;
}

}  // namespace twofold
