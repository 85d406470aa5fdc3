#include "scenes/scene_list.h"

#include "platform/engine.h"
#include "screens/sound_settings.h"

namespace twofold {

namespace {
// Every scene starts with the player's sound switches applied, before anything in it can play.
SceneBuilder withSoundSwitches(void (*build)(Engine&)) {
  return [build](Engine& engine) {
    sound_settings::apply(engine);
    build(engine);
  };
}
}  // namespace

void registerScenes(Engine& engine) {
  SceneCatalog& scenes = engine.scenes();
  scenes.add("Menu", withSoundSwitches(buildMenuScene));
  scenes.add("Game", withSoundSwitches(buildGameScene));
  scenes.add("OptionsScene", withSoundSwitches(buildOptionsScene));
  scenes.add("MainScene", withSoundSwitches(buildMainScene));
}

}  // namespace twofold
