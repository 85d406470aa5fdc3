#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

class Engine;

// The skin chooser: enables as many skin buttons under `ButtonsSkinsParent` as the project
// configuration offers, and records that count for the game.
class SkinsDictionary : public Component {
 public:
  Ref<GameObject> ButtonsSkinsParent;

  static SkinsDictionary* instance(Engine& engine);

  bool useSkinsHandicapInProject() const;
  int skinsDirsInResources() const;
  int ActualSkinsSize() const;

  void onEnable() override;
  void start() override;

 private:
  static Ref<SkinsDictionary> _instance;
};

}  // namespace twofold
