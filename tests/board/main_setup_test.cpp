/*
 * Checks what the board builds while its scene loads: the grid, the cell positions, the tile
 * scale, the background and the camera. The stored GameSize and GridSizeIndex steer this, so tests
 * write them before loading and then read the result from the board and the world. Other tests
 * call Generate or SetTileGridBackground again on a live board to see what is replaced.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace twofold {
namespace {

using namespace board_test;

TEST(MainSetup, SizesPositionsAndCamera) {
  struct Case {
    int gameSize, n;
    float numberSize, lowest, camera;
  };
  // The sizes follow from n: numberSize is n * n - 1, the lowest cell centre is -(n - 1) / 2 and
  // the camera size is n + 1. For n = 6 that gives 35, -2.5 and 7. Values outside 0 to 2, here 7
  // and -1, fall back to the 4x4 board.
  const Case cases[] = {
      {0, 4, 15, -1.5f, 5}, {1, 6, 35, -2.5f, 7}, {2, 8, 63, -3.5f, 9}, {7, 4, 15, -1.5f, 5}, {-1, 4, 15, -1.5f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("GameSize " + std::to_string(c.gameSize));
    auto h = makeBoard({.gameSize = c.gameSize});
    Main& m = mainOf(*h);
    EXPECT_EQ(m.tileCount(), c.n);
    EXPECT_FLOAT_EQ(m.numberSize(), c.numberSize);
    ASSERT_EQ(m.boardSide(), c.n);
    EXPECT_FLOAT_EQ(m.plateAt(0, 0)->goalPos.x, c.lowest);
    EXPECT_FLOAT_EQ(m.plateAt(0, 0)->goalPos.z, c.lowest);
    // The grid is centred on the origin, so the last column mirrors the first, while the second
    // index runs along z in steps of 1.
    EXPECT_FLOAT_EQ(m.plateAt(c.n - 1, 1)->goalPos.x, -c.lowest);
    EXPECT_FLOAT_EQ(m.plateAt(c.n - 1, 1)->goalPos.z, c.lowest + 1.0f);
    EXPECT_FLOAT_EQ(h->world().find("Main Camera")->getComponent<Camera>()->orthographicSize, c.camera);
    EXPECT_EQ(countNumbers(m), 1) << "a fresh board begins with one number";
    EXPECT_TRUE(m.gamePlayed);
    // Loading must generate the board once; a second pass would log the line again.
    EXPECT_EQ(h->log().count("Generate " + std::to_string(c.n)), 1);
  }
}

TEST(MainSetup, TileSizeTableAndBackgroundTiles) {
  {
    auto h = makeBoard();
    Main& m = mainOf(*h);
    auto* sizes = h->world().find("GameManager")->getComponent<GridSizeHandler>();
    EXPECT_FLOAT_EQ(m.outLinePercent, 0.377f);
    EXPECT_EQ(m.bgTilePrefab, sizes->TileBacground[0]);
    GameObject* bg = h->world().find("BgTile[2][3]");
    ASSERT_NE(bg, nullptr);
    // Background tiles lie just under the cells, at y = -0.1. Counting from -1.5, column 2 is at x
    // = 0.5 and row 3 at z = 1.5.
    EXPECT_FLOAT_EQ(bg->transform().position().y, -0.1f);
    EXPECT_FLOAT_EQ(bg->transform().position().x, 0.5f);
    EXPECT_FLOAT_EQ(bg->transform().position().z, 1.5f);
    // A tile is scaled to 1 - outLinePercent, here 1 - 0.377 = 0.623, for the background and the
    // cells alike.
    EXPECT_NEAR(bg->transform().localScale().x, 0.623f, 1e-6f);
    EXPECT_NEAR(m.tileAt(1, 1)->transform().localScale().z, 0.623f, 1e-6f);
  }
  // 1 and 2 each select their own background prefab with the 0.31 outline, while 5 selects nothing
  // and leaves the scene's values alone.
  for (int index : {1, 2, 5}) {
    testing::Headless::Options ho;
    auto h = std::make_unique<testing::Headless>(ho);
    h->prefs().setInt("GridSizeIndex", index);
    h->loadScene("Board", [](Engine& e) { buildBoardScene(e, {}); });
    Main& m = mainOf(*h);
    auto* sizes = h->world().find("GameManager")->getComponent<GridSizeHandler>();
    if (index == 5) {
      EXPECT_FLOAT_EQ(m.outLinePercent, 0.377f) << "as the scene set it";
      EXPECT_EQ(m.bgTilePrefab, sizes->TileBacground[0]);
    } else {
      EXPECT_FLOAT_EQ(m.outLinePercent, 0.31f);
      EXPECT_EQ(m.bgTilePrefab, sizes->TileBacground[index]);
    }
  }
}

TEST(MainSetup, GenerateTwiceReplacesEverything) {
  auto h = makeBoard({.showBackgroundTiles = true});
  Main& m = mainOf(*h);
  GameObject* oldCell = m.tileAt(0, 0);
  // The reference turns false once its object is destroyed, which the raw pointer could not show.
  Ref<GameObject> oldRef(oldCell);
  m.Generate();
  GameObject& gm = *h->world().find("GameManager");
  int holders = 0, backs = 0;
  for (Transform* child : gm.transform().children()) {
    // Children already destroyed are passed over, so the holders from the first Generate do not
    // count.
    if (!child->gameObject().alive()) continue;
    if (child->gameObject().name() == "TileHolder") {
      ++holders;
      EXPECT_EQ(child->childCount(), 16);
    }
    if (child->gameObject().name() == "BackgroundTiles") {
      ++backs;
      EXPECT_EQ(child->childCount(), 17) << "16 tiles and the board background";
      EXPECT_NE(child->find("Background"), nullptr);
    }
  }
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(oldRef);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      EXPECT_TRUE(m.tileAt(x, y)->transform().isChildOf(gm.transform().find("TileHolder")[0]));
  EXPECT_EQ(countNumbers(m), 1);
  GameObject* board = gm.transform().find("BackgroundTiles/Background")
                          ? &gm.transform().find("BackgroundTiles/Background")->gameObject()
                          : nullptr;
  ASSERT_NE(board, nullptr);
  EXPECT_FLOAT_EQ(board->transform().position().y, -0.2f);
  // The board background is 1.2 wide per cell, so 4.8 for four cells.
  EXPECT_FLOAT_EQ(board->transform().localScale().x, 4 * 1.2f);
}

TEST(MainSetup, BackgroundPicturesSwallowTheirErrors) {
  testing::Headless h;
  // 7 is no valid index into the three pictures added below. The picture then stays as it was and
  // the rest of the setup still has to finish with a 4x4 board.
  h.prefs().setInt("GameSize", 7);
  auto material = std::make_shared<Material>();
  auto original = std::make_shared<Texture>(Texture{"original", 1, 1});
  material->mainTexture = original;
  h.loadScene("Board", [&](Engine& e) {
    buildBoardScene(e, {});
    GameObject& grid = e.world().createObject("Grid");
    // The renderer shares this material with the test, so a picture change shows up in the local
    // variable.
    grid.addComponent<MeshRenderer>().sharedMaterial = material;
    Main& m = *e.world().find("GameManager")->getComponent<Main>();
    m.tileGridBackground = &grid;
    m.gameBackground = nullptr;
    m.sceneBacks.clear();
    m.backs.clear();  // no backdrop object, no backdrops, and boards of our own
    for (int i = 0; i < 3; ++i) {
      auto s = std::make_shared<Sprite>();
      s->texture = std::make_shared<Texture>(Texture{"board" + std::to_string(i), 1, 1});
      m.backs.push_back(s);
    }
  });
  Main& m = mainOf(h);
  EXPECT_EQ(material->mainTexture, original) << "index 7 is outside the pictures";
  EXPECT_EQ(m.boardSide(), 4);
  // The size is read from the store at each call, so the picture changes without generating the
  // board again.
  h.prefs().setInt("GameSize", 1);
  m.SetTileGridBackground();
  EXPECT_EQ(material->mainTexture->path, "board1");
}

// Order counts, so (1, 2) differs from (2, 1), and equal coordinates must give equal hash codes.
TEST(MainSetup, CoordEquality) {
  Main::Coord a(1, 2), b(1, 2), c(2, 1);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.Equals(c));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

}  // namespace
}  // namespace twofold
