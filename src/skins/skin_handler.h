#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"

namespace twofold {

class Engine;

// Loads the chosen skin pack ("Skin_<n>/image_1..13") into `arraySprites` once, at creation,
// applies the board's size-dependent tile settings and puts the pack's tile-grid picture
// (image 12) on the shared board material. It then stays switched off.
class SkinHandler : public Component {
 public:
  static constexpr int kPackSize = 13;
  static constexpr int kTileGridImage = 11;  // image_12

  std::vector<SpriteRef> arraySprites = std::vector<SpriteRef>(kPackSize);
  int SkinsCount = 0;
  Ref<GameObject> gameBackground;  // not read
  TemplateRef SkinChsBtnPrefab;    // not read
  Ref<GameObject> tileGridBackground;

  static SkinHandler* instance(Engine& engine);

  void awake() override;

  void LoadCurrentSkinPack(int index);
  void SetTileSize();
  void SetTileGridBackground();
  void SetBackground() {}
  int loadCurrentSprite(int index) { return index; }
  void SkinMenuBuilder() {}

  int currentSkin() const { return CurrentSkin; }

 private:
  int CurrentSkin = 0;
  static Ref<SkinHandler> _instance;
};

}  // namespace twofold
