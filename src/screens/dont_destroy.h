#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

// Keeps its object across scene loads, from before its first frame.
class DontDestroy : public Component {
 public:
  void start() override;
};

// Keeps its object across scene loads, from its creation.
class keepAlive : public Component {
 public:
  void awake() override;
};

// The background music: the first one lives on across scene loads; copies that arrive with a
// reloaded scene remove themselves.
class MainMusicDontDestroy : public DontDestroy {
 public:
  void start() override;

 private:
  // The surviving music object, read only through the engine (tests run two games side by side).
  static Ref<MainMusicDontDestroy> instance;
};

}  // namespace twofold
