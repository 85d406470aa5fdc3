/*
 * Loads skin packs through a SkinHandler in a small headless scene and checks the pictures, the
 * shared grid material and the board's tile settings that result. PackScene puts the loader and
 * the board it adjusts on one object. The chosen skin must be in the preferences before load() is
 * called, because the pack is read while the scene comes up. Tests that need a quiet start load
 * with a count of 0 and then call the handler directly.
 */
#include <gtest/gtest.h>

#include "board/grid_size_handler.h"
#include "board/main.h"
#include "platform/render/renderers.h"
#include "skins/skin_handler.h"
#include "support/headless.h"

namespace twofold {
namespace {

// A pack loader beside its own board controller and size templates, over a grid picture that
// two renderers share. The loader switches its object off at once, so the board stays quiet.
struct PackScene {
  // Declared first and so destroyed last: the engine outlives the references below it.
  testing::Headless h;
  Ref<SkinHandler> handler;
  Ref<Main> board;
  MaterialRef material = std::make_shared<Material>();
  std::vector<TemplateRef> sizes;

  void load(int sceneSkinsCount) {
    for (int i = 0; i < 3; ++i) sizes.push_back(std::make_shared<Template>(Template{"BgTile" + std::to_string(i), {}}));
    h.loadScene("Pack", [&](Engine& e) {
      GameObject& grid = e.world().createObject("TileGrid");
      grid.addComponent<MeshRenderer>().sharedMaterial = material;
      // The second renderer holds the same material, so a picture set through the first one's
      // material shows on both.
      e.world().createObject("OtherGrid").addComponent<MeshRenderer>().sharedMaterial = material;
      GameObject& go = e.world().createObject("SkinPack");
      // The loader is added before the board so that its turn comes first; by switching the object
      // off it keeps the board from waking.
      handler = &go.addComponent<SkinHandler>();
      handler->SkinsCount = sceneSkinsCount;
      handler->tileGridBackground = &grid;
      board = &go.addComponent<Main>();
      board->outLinePercent = 0.5f;
      go.addComponent<GridSizeHandler>().TileBacground = sizes;
    });
  }
};

TEST(SkinHandler, LoadsTheChosenPackInImageOrderAndSwitchesItselfOff) {
  PackScene s;
  s.h.prefs().setInt("currentSkin", 2);
  s.h.prefs().setInt("ActualSkinsSize", 1);  // read only after the pack is loaded
  s.load(4);
  ASSERT_EQ(s.handler->arraySprites.size(), 13u);
  // Pictures are numbered from 1 and the array from 0, so image_12, the grid picture checked
  // below, is entry 11.
  for (int k = 1; k <= 13; ++k) {
    ASSERT_TRUE(s.handler->arraySprites[k - 1]) << k;
    EXPECT_EQ(s.handler->arraySprites[k - 1]->name, "Skin_2/image_" + std::to_string(k));
  }
  EXPECT_FALSE(s.handler->gameObject().activeSelf());
  EXPECT_FALSE(s.board->inited());  // never woken: the object was off before its turn
  EXPECT_EQ(s.handler->currentSkin(), 2);
  // The scene's count of 4 let skin 2 load, and the stored 1 replaced it afterwards. Read earlier,
  // a count of 1 would have ruled skin 2 out.
  EXPECT_EQ(s.handler->SkinsCount, 1);
  EXPECT_EQ(s.material->mainTexture, s.handler->arraySprites[11]->texture);
  EXPECT_FLOAT_EQ(s.board->outLinePercent, 0.377f);
  EXPECT_EQ(s.board->bgTilePrefab, s.sizes[0]);
}

TEST(SkinHandler, ASkinBeyondTheCountLoadsNothingAndChangesNothing) {
  PackScene s;
  // Skins count from 0, so a count of 3 allows 0 to 2 and skin 3 is the first one beyond it.
  s.h.prefs().setInt("currentSkin", 3);
  s.load(3);
  EXPECT_FALSE(s.handler->arraySprites[0]);
  EXPECT_FALSE(s.material->mainTexture);
  EXPECT_FLOAT_EQ(s.board->outLinePercent, 0.5f);
}

TEST(SkinHandler, TileSettingsFollowTheGridSizeIndex) {
  // Each row holds the size index, the outline expected and the template expected, with -1 for
  // none. The 0.5 is the scene's own value, so indexes 5 and -1 must leave the board as it was.
  const std::tuple<int, float, int> cases[] = {
      {0, 0.377f, 0}, {1, 0.31f, 1}, {2, 0.31f, 2}, {5, 0.5f, -1}, {-1, 0.5f, -1}};
  for (auto [index, outline, prefab] : cases) {
    PackScene s;
    s.load(0);  // nothing loaded at creation
    s.h.prefs().setInt("GridSizeIndex", index);
    s.handler->SetTileSize();
    EXPECT_FLOAT_EQ(s.board->outLinePercent, outline) << index;
    EXPECT_EQ(s.board->bgTilePrefab, prefab < 0 ? TemplateRef() : s.sizes[prefab]) << index;
  }
}

TEST(SkinHandler, APackWithoutItsGridPictureKeepsTheBoardPicture) {
  PackScene s;
  s.load(0);
  auto before = std::make_shared<Texture>(Texture{"before.png", 4, 4});
  s.material->mainTexture = before;
  // A count of 9 lets skin 7 pass the range check, so the missing folder is what gets tested.
  s.handler->SkinsCount = 9;
  s.handler->LoadCurrentSkinPack(7);  // no such folder: every entry empty
  EXPECT_FALSE(s.handler->arraySprites[11]);
  EXPECT_EQ(s.material->mainTexture, before);
}

}  // namespace
}  // namespace twofold
