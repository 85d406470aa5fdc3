#pragma once
#include <functional>
#include <string>
#include <vector>

namespace twofold {

class Engine;
using SceneBuilder = std::function<void(Engine&)>;

// The build's scenes, by position and by name; names match without regard to case.
class SceneCatalog {
 public:
  struct Entry {
    std::string name;
    SceneBuilder build;
  };
  // Adds a scene at the next build position.
  void add(std::string name, SceneBuilder build);
  // Build position of a scene name, or -1.
  int indexOf(const std::string& name) const;
  const Entry* at(int index) const;
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace twofold
