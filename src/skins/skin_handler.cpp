/*
 * Fills one array with the pictures of the stored skin, then sets the board's tile outline, tile
 * background and shared grid picture. Awake starts it: loading a pack ends by calling SetTileSize
 * and SetTileGridBackground, and the latter needs the array already filled. An index at or above
 * the skin count leaves pictures and board as they were.
 */
#include "skins/skin_handler.h"

#include <stdexcept>
#include <string>

#include "board/grid_size_handler.h"
#include "board/main.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"

namespace twofold {

Ref<SkinHandler> SkinHandler::_instance;

SkinHandler* SkinHandler::instance(Engine& engine) { return findInstance(engine, _instance); }

void SkinHandler::awake() {
  gameObject().setActive(false);
  PrefStore& prefs = engine().prefs();
  CurrentSkin = prefs.getInt(PrefKey::currentSkin, 0);
  // Compares against the count the scene set: the stored count is read only afterwards.
  LoadCurrentSkinPack(prefs.getInt(PrefKey::currentSkin, 0));
  SkinsCount = prefs.getInt(PrefKey::ActualSkinsSize, 0);
}

void SkinHandler::LoadCurrentSkinPack(int index) {
  if (index >= SkinsCount) return;
  if (arraySprites.size() < kPackSize) arraySprites.resize(kPackSize);
  Resources& resources = engine().resources();
  // Pictures count from 1 and entries from 0, so image_12 lands in entry 11, which is
  // kTileGridImage.
  for (int k = 1; k <= kPackSize; ++k)
    arraySprites[k - 1] = resources.loadSprite("Skin_" + std::to_string(index) + "/image_" + std::to_string(k));
  SetTileSize();
  SetTileGridBackground();
}

void SkinHandler::SetTileSize() {
  int index = engine().prefs().getInt(PrefKey::GridSizeIndex, 0);
  Main* board = getComponent<Main>();
  GridSizeHandler* sizes = getComponent<GridSizeHandler>();
  // Grid sizes other than 0 to 2 keep the board's present settings, and return before the
  // missing-component check can throw.
  if (index < 0 || index > 2) return;
  if (!board || !sizes) throw std::logic_error("SkinHandler needs Main and GridSizeHandler beside it");
  board->outLinePercent = index == 0 ? 0.377f : 0.31f;
  board->bgTilePrefab = sizes->TileBacground.at(index);
}

void SkinHandler::SetTileGridBackground() {
  const SpriteRef& grid = arraySprites.at(kTileGridImage);
  // A pack without its grid picture leaves the board picture as it was.
  if (!grid || !grid->texture || !tileGridBackground) return;
  auto* mesh = tileGridBackground->getComponent<MeshRenderer>();
  if (!mesh || !mesh->sharedMaterial) return;
  mesh->sharedMaterial->mainTexture = grid->texture;
}

}  // namespace twofold
