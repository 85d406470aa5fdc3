#pragma once
// The game reads and writes JSON with nlohmann-json; this is the one include of it.
#include <nlohmann/json.hpp>
#include <string>

namespace twofold {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The text of `j` (indented when `indent` >= 0). A stored text need not be valid UTF-8 (the
// player's file, another program's write); its bad bytes come out as U+FFFD instead of an error.
inline std::string jsonText(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}
}  // namespace twofold
