// "MainScene": the grid board, reached from the tile-count entry screen of "OptionsScene".
//
// World: the board lies in the X-Y plane under "Main Camera", which looks along +Z. Cells are
// 1.1 apart with their centres at +-0.55 and +-1.65; the four "Border" walls have their inner
// faces at +-2.25, so a tile at rest against a wall sits 0.6 from its face. Tiles are one unit
// across (the number art), their colliders 0.9, so even a tile swollen by its merge animation
// (x 1.15) ends short of 0.55 from its centre, where the probes of its neighbours start.
//
// The drifting background moves a fixed step per frame in world units; at the board's scale
// that would be a screen width in two seconds. So it lives on its own "BackdropCamera", whose
// world unit is about a screen pixel, and far behind the main camera, which never sees it.
//
// UI (canvas 1080 x 1920, y up): score badge and buttons above the board, the new-game button
// and a hint below it; a how-to card with `TilesController` as its picture of a fresh board;
// a diagnostics strip (toggled at the bottom right) carrying `SwipeController`, `SwipeDetector`
// and `SwipeDetector2` beside the board's own diagnostic words; the game-over card.
// `Utility` (the line store) is not a component and nothing in a scene calls it.
#include <string>
#include <vector>

#include "decoration/sprite_smooth_move.h"
#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "gridboard/tile_animation_handler.h"
#include "gridboard/tiles_controller.h"
#include "input/swipe_controller.h"
#include "input/swipe_detector.h"
#include "input/swipe_detector2.h"
#include "platform/engine.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_list.h"
#include "screens/ui_kit.h"
#include "skins/skin_art.h"

namespace twofold {

namespace {
using namespace ui_kit;

constexpr int kPowers = 11;          // 2 .. 2048; a 2048 never merges
constexpr float kTileCollider = 0.9f;
constexpr float kWallFace = 2.25f;
constexpr float kWallThickness = 1.0f;
const glm::vec4 kSoftInk{0.20f, 0.18f, 0.26f, 0.75f};
const glm::vec4 kStrip{0.12f, 0.11f, 0.17f, 0.86f};


GameObject& worldSprite(World& w, const std::string& name, SpriteRef sprite, glm::vec3 at, float scale, int order) {
  GameObject& go = w.createObject(name);
  go.transform().setPosition(at);
  go.transform().setLocalScale(glm::vec3(scale, scale, 1.0f));
  auto& sr = go.addComponent<SpriteRenderer>();
  sr.sprite = std::move(sprite);
  sr.sortingOrder = order;
  return go;
}

GameObject& wall(World& w, const std::string& name, glm::vec2 center, glm::vec2 size) {
  GameObject& go = w.createObject(name);
  go.setTag("Border");
  go.transform().setPosition({center, 0.0f});
  go.addComponent<BoxCollider2D>().size = size;
  return go;
}

// A round icon button, as on the other screens.
Button& roundButton(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    const std::string& icon, std::function<void()> onClick) {
  GameObject& go = element(e, name, parent, anchor, pos, {140.0f, 140.0f});
  image(go, e.resources().loadSprite("UI/button_round"), kBadge);
  GameObject& ic = element(e, name + "Icon", go, {0.5f, 0.5f}, {0.0f, 3.0f}, {74.0f, 74.0f});
  image(ic, e.resources().loadSprite(icon), kWhite, false).preserveAspect = true;
  auto& b = go.addComponent<Button>();
  b.onClick.bindPersistent(std::move(onClick));
  return b;
}

}  // namespace

void buildMainScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();
  // The grid board always wears the first skin, or whatever complete art stands in for it.
  const SkinArt skin = loadSkinArt(engine, 0);

  // --- cameras and backdrop ---
  GameObject& cameraObject = w.createObject("Main Camera");
  cameraObject.transform().setPosition({0.0f, 0.3f, -10.0f});
  auto& camera = cameraObject.addComponent<Camera>();
  camera.orthographicSize = 4.9f;  // the board picture spans 90 percent of a portrait screen

  GameObject& backdropCamera = w.createObject("BackdropCamera");
  backdropCamera.transform().setPosition({0.0f, 0.0f, -1000.0f});
  auto& backdrop = backdropCamera.addComponent<Camera>();
  backdrop.orthographicSize = 960.0f;
  backdrop.depth = -1;
  backdrop.backgroundColor = {0.95f, 0.90f, 0.83f, 1.0f};

  // 10 percent larger than the screen; the slow drift swings it 120 units along x and 24 along
  // y, so it starts half a swing off centre to keep both edges out of sight.
  GameObject& background =
      worldSprite(w, "DriftingBackground", res.loadSprite("Backgrounds/bg_0"), {-60.0f, -12.0f, -500.0f}, 2150.0f, -20);
  background.addComponent<SpriteSmoothMove>().slow = true;

  // --- board art ---
  SpriteRef boardArt = res.loadSprite("Boards/Skin_0/board_4");
  if (!boardArt) boardArt = res.loadSprite("Boards/board_4");
  worldSprite(w, "GridBoardBackground", boardArt, {0.0f, 0.0f, 0.2f}, 4.95f, -5);
  SpriteRef cellArt = skin.cell ? skin.cell : res.loadSprite("Tiles/cell_back");
  GameObject& cells = w.createObject("GridCells");
  for (int y = 0; y < GridManager::rows; ++y)
    for (int x = 0; x < GridManager::cols; ++x) {
      glm::vec2 p = GridManager::GridToWorldPoint(x, y);
      GameObject& c = worldSprite(w, "Cell[" + std::to_string(x) + "][" + std::to_string(y) + "]", cellArt,
                                  {p, 0.1f}, 1.07f, -4);
      c.transform().setParent(&cells.transform());
    }

  // --- walls and the empty-cell stand-in ---
  const float wallCenter = kWallFace + kWallThickness * 0.5f;
  const float wallLength = 2.0f * (kWallFace + kWallThickness);
  wall(w, "BorderLeft", {-wallCenter, 0.0f}, {kWallThickness, wallLength});
  wall(w, "BorderRight", {wallCenter, 0.0f}, {kWallThickness, wallLength});
  wall(w, "BorderTop", {0.0f, wallCenter}, {wallLength, kWallThickness});
  wall(w, "BorderBottom", {0.0f, -wallCenter}, {wallLength, kWallThickness});
  GameObject& noTile = w.createObject("NoTile");

  // --- tile templates: entry k holds the tile of value 2^(k+1) ---
  std::vector<TemplateRef> prefabs;
  for (int k = 0; k < kPowers; ++k) {
    SpriteRef art = skin.numbers[k];
    const int power = k + 1;
    prefabs.push_back(std::make_shared<Template>(Template{"Tile" + std::to_string(1 << power), [=](GameObject& go) {
      go.setTag("Tile");
      auto& sr = go.addComponent<SpriteRenderer>();
      sr.sprite = art;
      sr.sortingOrder = 2;
      auto& tile = go.addComponent<Tile>();
      tile.value = 1 << power;
      tile.power = power;
      auto& anim = go.addComponent<TileAnimationHandler>();
      anim.scaleSpeed = 5.0f;
      anim.growSize = 0.15f;
      go.addComponent<BoxCollider2D>().size = glm::vec2(kTileCollider);
    }}));
  }

  // --- UI ---
  GameObject& canvas = w.createObject("Canvas");
  canvas.setTag("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<KeyboardNavigator>().useArrows = false;  // the arrows move the board

  GameObject& manager = w.createObject("GridManager");
  auto& grid = manager.addComponent<GridManager>();

  roundButton(engine, "BackToMenuButton", canvas, {0.0f, 1.0f}, {120.0f, -130.0f}, "UI/icon_back",
              [&engine] { engine.loadScene("Menu"); });
  label(engine, "GridTitle", canvas, {0.5f, 1.0f}, {0.0f, -130.0f}, {600.0f, 110.0f}, "Grid board", 76.0f, kInk);

  GameObject& badge = element(engine, "ScoreBadge", canvas, {0.5f, 1.0f}, {0.0f, -330.0f}, {480.0f, 170.0f});
  image(badge, res.loadSprite("UI/button"), kBadge, false);
  label(engine, "ScoreCaption", badge, {0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 50.0f}, "SCORE", 36.0f,
        {1.0f, 1.0f, 1.0f, 0.7f});
  Text& score = label(engine, "ScoreText", badge, {0.5f, 0.5f}, {0.0f, -18.0f}, {420.0f, 100.0f}, "0", 78.0f, kWhite);

  GameObject& bottom = element(engine, "BottomBar", canvas, {0.5f, 0.0f}, {0.0f, 250.0f}, {1080.0f, 420.0f});
  button(engine, "NewGameButton", bottom, {0.5f, 0.5f}, {0.0f, 40.0f}, {560.0f, 150.0f}, "New game", kAccent, kWhite,
         "UI/icon_restart", listenerTo(grid, &GridManager::Reset));
  label(engine, "HintText", bottom, {0.5f, 0.5f}, {0.0f, -100.0f}, {900.0f, 60.0f}, "Swipe, or press the arrow keys",
        40.0f, kSoftInk, false);

  // Diagnostics: what each swipe reader saw. The strip lets the pointer through to the board.
  GameObject& diag = element(engine, "Diagnostics", canvas, {0.5f, 0.0f}, {0.0f, 230.0f}, {1000.0f, 300.0f});
  image(diag, res.loadSprite("UI/button"), kStrip, false);
  const glm::vec4 quiet{1.0f, 1.0f, 1.0f, 0.65f};
  auto row = [&](const std::string& name, float y, const std::string& caption) -> GameObject& {
    Text& c = label(engine, name + "Caption", diag, {0.5f, 0.5f}, {-300.0f, y}, {360.0f, 60.0f}, caption, 32.0f, quiet,
                    false);
    c.align = TextAlign::Right;
    Text& t = label(engine, name, diag, {0.5f, 0.5f}, {185.0f, y}, {580.0f, 60.0f}, "-", 36.0f, kWhite);
    t.align = TextAlign::Left;
    return t.gameObject();
  };
  GameObject& boardWords = row("GridInfoText", 80.0f, "Board");
  GameObject& controllerWords = row("SwipeControllerText", 0.0f, "SwipeController");
  GameObject& detectorWords = row("SwipeDetectorText", -80.0f, "SwipeDetector");
  auto& controller = diag.addComponent<SwipeController>();
  controller.minSwipeDistX = 60.0f;
  controller.minSwipeDistY = 60.0f;
  controller.TextInfo = &controllerWords;
  diag.addComponent<SwipeDetector>().TextInfo = &detectorWords;
  diag.addComponent<SwipeDetector2>();
  diag.setActive(false);

  Ref<GameObject> diagRef(&diag), bottomRef(&bottom);
  GameObject& diagToggle = element(engine, "DiagnosticsButton", canvas, {1.0f, 0.0f}, {-90.0f, 70.0f}, {120.0f, 80.0f});
  image(diagToggle, res.loadSprite("UI/button"), {1.0f, 1.0f, 1.0f, 0.55f});
  label(engine, "DiagnosticsButtonLabel", diagToggle, {0.5f, 0.5f}, {0.0f, 2.0f}, {100.0f, 60.0f}, "i", 44.0f, kInk);
  diagToggle.addComponent<Button>().onClick.bindPersistent([diagRef, bottomRef] {
    if (!diagRef || !bottomRef) return;
    const bool show = !diagRef->activeSelf();
    diagRef->setActive(show);
    bottomRef->setActive(!show);
  });

  // How to play, with the fixed board as its picture of a fresh board.
  GameObject* howTo = nullptr;
  GameObject& card = overlay(engine, "HowToPanel", canvas, "How to play", {900.0f, 1240.0f}, howTo);
  const char* lines[] = {"Swipe, or press the arrow keys:", "every tile slides to that wall.",
                         "Two equal tiles merge into one."};
  for (int i = 0; i < 3; ++i)
    label(engine, "HowToLine" + std::to_string(i + 1), card, {0.5f, 1.0f}, {0.0f, -230.0f - 62.0f * i},
          {820.0f, 60.0f}, lines[i], 42.0f, kSoftInk, false);
  label(engine, "HowToCaption", card, {0.5f, 0.5f}, {0.0f, 190.0f}, {820.0f, 60.0f}, "A new board:", 42.0f, kInk);
  GameObject& mini = element(engine, "HowToBoard", card, {0.5f, 0.5f}, {0.0f, -110.0f}, {540.0f, 540.0f});
  image(mini, boardArt, kWhite, false);
  auto& fixed = mini.addComponent<TilesController>();
  Ref<GameObject>* fields[16] = {&fixed.Tile1,  &fixed.Tile2,  &fixed.Tile3,  &fixed.Tile4,
                                 &fixed.Tile5,  &fixed.Tile6,  &fixed.Tile7,  &fixed.Tile8,
                                 &fixed.Tile9,  &fixed.Tile10, &fixed.Tile11, &fixed.Tile12,
                                 &fixed.Tile13, &fixed.Tile14, &fixed.Tile15, &fixed.Tile16};
  for (int i = 0; i < 16; ++i) {
    const float pitch = 120.0f;
    glm::vec2 at{(i % 4 - 1.5f) * pitch, (1.5f - i / 4) * pitch};
    GameObject& c = element(engine, "Tile" + std::to_string(i + 1), mini, {0.5f, 0.5f}, at, {112.0f, 112.0f});
    image(c, cellArt, kWhite, false);
    *fields[i] = &c;
  }
  SpriteRef* numbers[kPowers] = {&fixed.Image2,   &fixed.Image4,   &fixed.Image8,   &fixed.Image16,
                                 &fixed.Image32,  &fixed.Image64,  &fixed.Image128, &fixed.Image256,
                                 &fixed.Image512, &fixed.Image1024, &fixed.Image2048};
  for (int k = 0; k < kPowers; ++k) *numbers[k] = skin.numbers[k];

  Ref<GameObject> howToRef(howTo);
  Ref<GridManager> gridRef(&grid);
  // The board rests while the card is up, so a swipe over the card moves nothing.
  auto showHowTo = [howToRef, gridRef](bool show) {
    if (howToRef) howToRef->setActive(show);
    if (gridRef) gridRef->setEnabled(!show);
  };
  button(engine, "HowToCloseButton", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {480.0f, 140.0f}, "Got it", kAccent, kWhite,
         "", [showHowTo] { showHowTo(false); });
  howTo->setActive(false);
  roundButton(engine, "HowToButton", canvas, {1.0f, 1.0f}, {-120.0f, -130.0f}, "UI/icon_help",
              [showHowTo] { showHowTo(true); });

  // Game over: the board shows it; a new game or the menu from here.
  GameObject* over = nullptr;
  GameObject& overCard = overlay(engine, "GridGameOverPanel", canvas, "No moves left", {860.0f, 700.0f}, over);
  button(engine, "TryAgainButton", overCard, {0.5f, 0.5f}, {0.0f, 20.0f}, {600.0f, 150.0f}, "Try again", kAccent,
         kWhite, "UI/icon_restart", listenerTo(grid, &GridManager::Reset));
  button(engine, "GameOverMenuButton", overCard, {0.5f, 0.5f}, {0.0f, -170.0f}, {600.0f, 150.0f}, "Menu", kCalm,
         kWhite, "UI/icon_home", [&engine] { engine.loadScene("Menu"); });
  over->setActive(false);

  // --- the board ---
  grid.tilePrefabs = prefabs;
  grid.noTile = &noTile;
  grid.gameOverPanel = over;
  grid.scoreText = &score;
  grid.TextInfo = &boardWords;
  grid.minSwipeDistX = 60.0f;
  grid.minSwipeDistY = 60.0f;
}

}  // namespace twofold
