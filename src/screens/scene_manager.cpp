/*
 * Keeps one shared argument table in the engine's State service, and replaces it before asking for
 * the load, so the incoming scene can already read it.
 */
#include "screens/scene_manager.h"

#include "platform/engine.h"

namespace twofold {

void SceneManager::LoadScene(Engine& engine, const std::string& sceneName, std::shared_ptr<Arguments> arguments) {
  engine.service<State>().sceneArguments = std::move(arguments);
  engine.loadScene(sceneName);
}

std::shared_ptr<SceneManager::Arguments> SceneManager::GetSceneArguments(Engine& engine) {
  return engine.service<State>().sceneArguments;
}

}  // namespace twofold
