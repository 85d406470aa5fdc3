/*
 * Stores scene builders in a vector searched linearly; `add` looks the name up first, so entries
 * stay unique.
 */
#include "platform/scene_catalog.h"

#include <algorithm>
#include <cctype>

namespace twofold {

void SceneCatalog::add(std::string name, SceneBuilder build) {
  int existing = indexOf(name);
  // A known name keeps its position and first spelling; only its builder is replaced.
  if (existing >= 0)
    entries_[existing].build = std::move(build);
  else
    entries_.push_back({std::move(name), std::move(build)});
}

int SceneCatalog::indexOf(const std::string& name) const {
  auto same = [&](const std::string& other) {
    // Sizes are compared first, since `std::equal` would read past a shorter `name`.
    return other.size() == name.size() && std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (size_t i = 0; i < entries_.size(); ++i)
    if (same(entries_[i].name)) return static_cast<int>(i);
  return -1;
}

const SceneCatalog::Entry* SceneCatalog::at(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  // Points into the vector: an `add` that reallocates invalidates it.
  return &entries_[index];
}

}  // namespace twofold
