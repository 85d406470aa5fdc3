#include "skins/skin_art.h"

#include <memory>

#include "persistence/config_loader.h"
#include "platform/engine.h"

namespace twofold {

namespace {

constexpr int kPackImages = 13;  // image_1..11 are 2..2048, image_12 the empty cell, image_13 4096
constexpr int kTileSide = 256;   // pixels of every tile picture

// Every picture of `pack`, or the first that fails in `failed` and its reason in `why`.
bool loadPack(Resources& res, int pack, std::vector<SpriteRef>& images, std::string& failed, std::string& why) {
  images.clear();
  for (int k = 1; k <= kPackImages; ++k) {
    std::string path = "Skin_" + std::to_string(pack) + "/image_" + std::to_string(k);
    SpriteRef s = res.tryLoadSprite(path, &why);
    if (!s) {
      failed = path;
      return false;
    }
    images.push_back(s);
  }
  return true;
}

// The chosen pack first, then the next ones, wrapping round to the first.
std::vector<int> candidates(int chosen, int count) {
  std::vector<int> order;
  if (chosen >= 0) order.push_back(chosen);
  for (int i = 1; i <= count; ++i) {
    int pack = chosen >= 0 && chosen < count ? (chosen + i) % count : i - 1;
    if (pack != chosen) order.push_back(pack);
  }
  return order;
}

SpriteRef genericTile(Resources& res, int value) {
  std::string path = "Tiles/tile_" + std::to_string(value);
  if (SpriteRef s = res.tryLoadSprite(path)) return s;
  return plainSprite(path + "/plain", kTileSide, kTileSide);
}

}  // namespace

SpriteRef plainSprite(const std::string& name, int width, int height) {
  // An empty path is the renderer's plain rectangle.
  return makeSprite(std::make_shared<Texture>(Texture{"", width, height}), name);
}

SkinArt loadSkinArt(Engine& engine, int chosen) {
  Resources& res = engine.resources();
  SkinArt art;
  std::string failed, why, firstFailed, firstWhy;
  std::vector<SpriteRef> images;
  for (int pack : candidates(chosen, ConfigLoader::GetCount(engine, ConfigLoader::skinsInResources))) {
    if (loadPack(res, pack, images, failed, why)) {
      art.pack = pack;
      break;
    }
    if (firstFailed.empty()) {
      firstFailed = failed;
      firstWhy = why;
    }
  }
  if (art.pack >= 0) {
    art.numbers.assign(images.begin(), images.begin() + 11);
    art.numbers.push_back(images[12]);
    art.cell = images[11];
  } else {
    for (int value = 2; value <= 4096; value *= 2) art.numbers.push_back(genericTile(res, value));
  }
  for (int value = 8192; value <= 131072; value *= 2) art.numbers.push_back(genericTile(res, value));
  if (!firstFailed.empty())
    engine.log().warning("Skin pack Skin_" + std::to_string(chosen) + " is missing or incomplete: picture '" +
                         firstFailed + "' " + firstWhy + "; using " +
                         (art.pack >= 0 ? "Skin_" + std::to_string(art.pack) : std::string("the generic tiles")));
  return art;
}

}  // namespace twofold
