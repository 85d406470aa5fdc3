#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "scenes/scene_list.h"

namespace twofold {

// Not built yet: a camera over an empty world, so the scene list is whole.
void buildGameScene(Engine& engine) {
  GameObject& camera = engine.world().createObject("Main Camera");
  camera.transform().setPosition({0.0f, 0.0f, -10.0f});
  camera.addComponent<Camera>();
}

}  // namespace twofold
