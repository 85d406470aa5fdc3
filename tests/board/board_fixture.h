#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/grid_size_handler.h"
#include "board/main.h"
#include "board/plate.h"
#include "input/touch_manager.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/game_links.h"
#include "screens/game_menu_controller.h"
#include "support/headless.h"

namespace twofold {

// Reaches the board's private state, for setting up positions and reading flags.
struct MainTestAccess {
  static bool& processing(Main& m) { return m.isProcessingInput; }
  static bool& deathChecked(Main& m) { return m.isDeathChecked; }
  static int& score(Main& m) { return m.Score; }
  static bool movesLeft(Main& m) { return m.CheckForMovesLeft(); }
  static std::array<int, 11>& table(Main& m) { return m.HighscoreArray; }
};

namespace board_test {

// A small board scene: camera, labels, a game-over panel through the in-game menu, and the
// board on "GameManager" with cells of `sprites` number sprites each.
struct BoardOptions {
  int gameSize = 0;
  int sprites = 12;
  float tileSize = 1.0f;
  bool showBackgroundTiles = false;
  bool withMenu = true;
  uint32_t seed = 7;
};

inline SpriteRef fakeSprite(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

inline void buildBoardScene(Engine& e, const BoardOptions& o) {
  World& w = e.world();
  GameObject& cam = w.createObject("Main Camera");
  cam.transform().setPosition({0, 10, 0});
  cam.transform().setRotation(axisAngle(90, {1, 0, 0}));
  cam.addComponent<Camera>();

  GameObject& canvas = w.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto addText = [&](const std::string& name, GameObject& parent) -> GameObject& {
    GameObject& go = w.createObject(name, &parent);
    go.addComponent<RectTransform>();
    go.addComponent<Text>();
    return go;
  };
  GameObject& score = addText("Score", canvas);
  GameObject& skin = addText("Skin", canvas);
  GameObject& panel = w.createObject("GameOverPanel", &canvas);
  GameObject& finalScore = addText("Final", panel);
  panel.setActive(false);
  GameMenuController* menu = nullptr;
  if (o.withMenu) {
    menu = &canvas.addComponent<GameMenuController>();
    menu->gameOverPanel = &panel;
  }

  auto numbers = std::make_shared<std::vector<SpriteRef>>();
  for (int k = 0; k < 12; ++k) numbers->push_back(fakeSprite("n" + std::to_string(2 << k)));
  SpriteRef empty = fakeSprite("empty");
  int count = o.sprites;
  auto tile =
      std::make_shared<Template>(Template{"Cell", [=](GameObject& go) {
                                            go.addComponent<SpriteRenderer>();
                                            auto& p = go.addComponent<Plate>();
                                            p.emptySprite = empty;
                                            for (int k = 0; k < count; ++k)
                                              p.arraySprite.push_back(fakeSprite("generic" + std::to_string(k)));
                                          }});
  std::vector<TemplateRef> bgTiles;
  for (int i = 0; i < 3; ++i)
    bgTiles.push_back(std::make_shared<Template>(
        Template{"Back" + std::to_string(i), [](GameObject& go) { go.addComponent<SpriteRenderer>(); }}));
  auto board = std::make_shared<Template>(Template{"Board", [](GameObject& go) { go.addComponent<SpriteRenderer>(); }});

  GameObject& gm = w.createObject("GameManager");
  gm.addComponent<GridSizeHandler>().TileBacground = bgTiles;
  auto& main = gm.addComponent<Main>();
  gm.addComponent<TouchManager>();
  auto& click = gm.addComponent<AudioSource>();
  click.clip = std::make_shared<AudioClip>(AudioClip{"click", ""});
  main.clicks.emplace_back(&click);
  main.arrayCurrentSkin = *numbers;
  main.ScoreOnSceneText = &score;
  main.SkinNameOnSceneText = &skin;
  main.ScoreTextInGameEnd = &finalScore;
  main.tilePrefab = tile;
  main.bgPrefab = board;
  main.bgTilePrefab = bgTiles[2];
  main.tileSize = o.tileSize;
  main.showBackgroundTiles = o.showBackgroundTiles;
  main.backgroundBuffer = 1.2f;
  linkGameScene(e, main, menu);
}

inline std::unique_ptr<testing::Headless> makeBoard(const BoardOptions& o = {}, testing::Headless::Options ho = {}) {
  ho.seed = o.seed;
  auto h = std::make_unique<testing::Headless>(ho);
  h->engine().scenes().add("Menu", [](Engine& e) { e.world().createObject("MenuMarker"); });
  h->prefs().setInt("GameSize", o.gameSize);
  h->loadScene("Board", [o](Engine& e) { buildBoardScene(e, o); });
  return h;
}

inline Main& mainOf(testing::Headless& h) { return *Main::instance(h.engine()); }

inline std::string text(testing::Headless& h, const std::string& name) {
  for (Text* t : h.world().findObjectsOfType<Text>())
    if (t->gameObject().name() == name) return t->text;
  return "<none>";
}

// Lays out the board from rows written top row first, 0 for empty.
inline void setBoard(Main& m, const std::vector<std::vector<int>>& rowsTopFirst) {
  int n = m.boardSide();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int v = rowsTopFirst.at(n - 1 - y).at(x);
      Plate* p = m.plateAt(x, y);
      if (v == 0)
        p->deleteNumber();
      else
        p->setNumber(v);
    }
}

inline void clearBoard(Main& m) {
  for (int x = 0; x < m.boardSide(); ++x)
    for (int y = 0; y < m.boardSide(); ++y) m.plateAt(x, y)->deleteNumber();
}

inline int countNumbers(Main& m) {
  int c = 0;
  for (int x = 0; x < m.boardSide(); ++x)
    for (int y = 0; y < m.boardSide(); ++y) c += m.plateAt(x, y)->empty ? 0 : 1;
  return c;
}

// A full board where no two neighbours are equal and nothing can move.
inline std::vector<std::vector<int>> blockedRows(int n) {
  std::vector<std::vector<int>> rows(n, std::vector<int>(n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) rows[y][x] = (x + y) % 2 == 0 ? 2 : 4;
  return rows;
}

}  // namespace board_test
}  // namespace twofold
