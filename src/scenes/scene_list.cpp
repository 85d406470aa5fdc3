#include "scenes/scene_list.h"

#include "platform/engine.h"

namespace twofold {

void registerScenes(Engine& engine) {
  SceneCatalog& scenes = engine.scenes();
  scenes.add("Menu", buildMenuScene);
  scenes.add("Game", buildGameScene);
  scenes.add("OptionsScene", buildOptionsScene);
  scenes.add("MainScene", buildMainScene);
}

}  // namespace twofold
