#pragma once
// The game reads and writes JSON with nlohmann-json; this is the one include of it.
#include <nlohmann/json.hpp>

namespace twofold {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace twofold
