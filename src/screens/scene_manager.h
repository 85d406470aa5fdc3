#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

namespace twofold {

class Engine;

// Loads a scene by name and keeps a table of arguments for the scene that comes.
class SceneManager {
 public:
  using Arguments = std::map<int, std::any>;

  static void LoadScene(Engine& engine, const std::string& sceneName, std::shared_ptr<Arguments> arguments);
  // Null until the first LoadScene; then the last table handed over.
  static std::shared_ptr<Arguments> GetSceneArguments(Engine& engine);

  struct State {
    explicit State(Engine&) {}
    std::shared_ptr<Arguments> sceneArguments;
  };
};

}  // namespace twofold
