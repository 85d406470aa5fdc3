/*
 * Keeps objects alive across scene loads; the music component also destroys its own object when
 * claimInstance refuses it the one shared instance.
 */
#include "screens/dont_destroy.h"

#include "platform/engine.h"

namespace twofold {

void DontDestroy::start() { world().dontDestroyOnLoad(gameObject()); }

void keepAlive::awake() { world().dontDestroyOnLoad(transform().gameObject()); }

Ref<MainMusicDontDestroy> MainMusicDontDestroy::instance;

void MainMusicDontDestroy::start() {
  world().dontDestroyOnLoad(gameObject());
  if (!claimInstance(engine(), instance, *this)) world().destroy(gameObject());
}

}  // namespace twofold
