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
// UI (canvas 1080 x 1920, y up): the title, score badge and buttons above the board, the
// new-game button and a hint below it (in landscape the title, score and new game stand in a
// column left of the board; the round buttons keep their corners); a how-to card with
// `TilesController` as its picture of the tiles; a diagnostics strip (toggled beside the score)
// in the title's place, carrying `SwipeController`, `SwipeDetector` and `SwipeDetector2` beside
// the board's own diagnostic words; the game-over card.
// `Utility` (the line store) is not a component and nothing in a scene calls it.
#include <string>
#include <vector>

#include "access/grid_words.h"
#include "decoration/sprite_smooth_move.h"
#include "gridboard/grid_manager.h"
#include "gridboard/grid_resume.h"
#include "gridboard/tile.h"
#include "gridboard/tile_animation_handler.h"
#include "gridboard/tiles_controller.h"
#include "input/swipe_controller.h"
#include "input/swipe_detector.h"
#include "input/swipe_detector2.h"
#include "platform/access/system_access.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/render/cover_view.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "scenes/scene_list.h"
#include "screens/landscape.h"
#include "screens/panel_switch.h"
#include "screens/ui_kit.h"
#include "skins/skin_art.h"

namespace twofold {

namespace {
using namespace ui_kit;

constexpr int kPowers = 11;  // 2 .. 2048; a 2048 never merges
constexpr float kTileCollider = 0.9f;
constexpr float kWallFace = 2.25f;
constexpr float kWallThickness = 1.0f;
constexpr float kBoardPicture = 4.95f;  // world units across the board picture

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

// The board's camera, and the backdrop drifting behind it on a camera of its own.
void buildCameras(Engine& e) {
  World& w = e.world();
  GameObject& cameraObject = w.createObject("Main Camera");
  cameraObject.transform().setPosition({0.0f, 0.3f, -10.0f});
  cameraObject.addComponent<Camera>().orthographicSize = 4.9f;  // the board spans 90 percent of a portrait screen
  auto& view = cameraObject.addComponent<BoardView>();
  view.span = kBoardPicture;
  view.fill = 0.9f;  // the play area inside the walls then fills 82 percent of the height
  view.reserveLeft = kLandscapeColumn;
  view.reserveBottom = kBannerRoom;

  GameObject& backdropCamera = w.createObject("BackdropCamera");
  backdropCamera.transform().setPosition({0.0f, 0.0f, -1000.0f});
  auto& backdrop = backdropCamera.addComponent<Camera>();
  backdrop.orthographicSize = 960.0f;
  backdrop.depth = -1;
  backdrop.backgroundColor = {0.95f, 0.90f, 0.83f, 1.0f};

  // The slow drift swings 120 units along x and 24 along y, so it starts half a swing off
  // centre, and covers the window 12 percent over so no edge comes into sight on any shape.
  GameObject& background = worldSprite(w, "DriftingBackground", e.resources().loadSprite("Backgrounds/bg_0"),
                                       {-60.0f, -12.0f, -500.0f}, 2150.0f, -20);
  background.addComponent<SpriteSmoothMove>().slow = true;
  auto& cover = background.addComponent<CoverView>();
  cover.camera = &backdrop;
  cover.margin = 1.12f;
}

// The board picture, its cells, the four walls and the empty-cell stand-in.
GameObject& buildBoard(Engine& e, const SpriteRef& boardArt, const SpriteRef& cellArt) {
  World& w = e.world();
  worldSprite(w, "GridBoardBackground", boardArt, {0.0f, 0.0f, 0.2f}, kBoardPicture, -5);
  GameObject& cells = w.createObject("GridCells");
  for (int y = 0; y < GridManager::rows; ++y)
    for (int x = 0; x < GridManager::cols; ++x) {
      glm::vec2 p = GridManager::GridToWorldPoint(x, y);
      GameObject& c =
          worldSprite(w, "Cell[" + std::to_string(x) + "][" + std::to_string(y) + "]", cellArt, {p, 0.1f}, 1.07f, -4);
      c.transform().setParent(&cells.transform());
    }
  const float wallCenter = kWallFace + kWallThickness * 0.5f;
  const float wallLength = 2.0f * (kWallFace + kWallThickness);
  wall(w, "BorderLeft", {-wallCenter, 0.0f}, {kWallThickness, wallLength});
  wall(w, "BorderRight", {wallCenter, 0.0f}, {kWallThickness, wallLength});
  wall(w, "BorderTop", {0.0f, wallCenter}, {wallLength, kWallThickness});
  wall(w, "BorderBottom", {0.0f, -wallCenter}, {wallLength, kWallThickness});
  return w.createObject("NoTile");
}

// Entry k holds the tile of value 2^(k+1).
std::vector<TemplateRef> tileTemplates(const SkinArt& skin) {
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
                                                            go.addComponent<BoxCollider2D>().size =
                                                                glm::vec2(kTileCollider);
                                                          }}));
  }
  return prefabs;
}

// Title, score and new game, above and below the board (in the column in landscape).
GameObject& buildHud(Engine& e, GameObject& canvas, GridManager& grid) {
  Resources& res = e.resources();
  roundButton(e, "BackToMenuButton", canvas, {0.0f, 1.0f}, {120.0f, -130.0f}, 140.0f, "UI/icon_back",
              [&e] { e.loadScene("Menu"); });
  Text& title =
      label(e, "GridTitle", canvas, {0.5f, 1.0f}, {0.0f, -130.0f}, {600.0f, 110.0f}, tr("Grid board"), 76.0f, kInk);
  inLandscapeColumn(title.gameObject(), {kLandscapeColumn * 0.5f + 40.0f, -300.0f});

  GameObject& badge = element(e, "ScoreBadge", canvas, {0.5f, 1.0f}, {0.0f, -330.0f}, {480.0f, 170.0f});
  image(badge, res.loadSprite("UI/button"), kBadge, false);
  inLandscapeColumn(badge, {kLandscapeColumn * 0.5f + 40.0f, -500.0f});
  label(e, "ScoreCaption", badge, {0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 50.0f}, tr("SCORE"), 36.0f, kQuiet);
  grid.scoreText = &label(e, "ScoreText", badge, {0.5f, 0.5f}, {0.0f, -18.0f}, {420.0f, 100.0f}, "0", 78.0f, kWhite);

  GameObject& bottom = element(e, "BottomBar", canvas, {0.5f, 0.0f}, {0.0f, 285.0f}, {1080.0f, 420.0f});
  inLandscapeColumn(bottom, {kLandscapeColumn * 0.5f + 40.0f, -800.0f});
  button(e, "NewGameButton", bottom, {0.5f, 0.5f}, {0.0f, 40.0f}, {560.0f, 150.0f}, tr("New game"), kAccent, kWhite,
         "UI/icon_restart", listenerTo(grid, &GridManager::Reset));
  label(e, "HintText", bottom, {0.5f, 0.5f}, {0.0f, -100.0f}, {640.0f, 60.0f},
        e.service<SystemAccess>().touchFirst ? tr("Swipe to move the tiles") : tr("Move with the arrows or WASD"),
        40.0f, kSoftInk, false);
  return title.gameObject();
}

// Diagnostics: what each swipe reader saw, in the title's place. The strip lets the pointer
// through to the board; the button beside the score shows and hides it.
void buildDiagnostics(Engine& e, GameObject& canvas, GridManager& grid, GameObject& title) {
  GameObject& diag = element(e, "Diagnostics", canvas, {0.5f, 1.0f}, {0.0f, -150.0f}, {640.0f, 200.0f});
  image(diag, e.resources().loadSprite("UI/button"), kStrip, false);
  inLandscapeColumn(diag, {kLandscapeColumn * 0.5f + 40.0f, -300.0f});
  auto row = [&](const std::string& name, float y, const std::string& caption) -> GameObject& {
    Text& c =
        label(e, name + "Caption", diag, {0.5f, 0.5f}, {-130.0f, y}, {300.0f, 50.0f}, caption, 28.0f, kQuiet, false);
    c.align = TextAlign::Right;
    Text& t = label(e, name, diag, {0.5f, 0.5f}, {140.0f, y}, {220.0f, 50.0f}, "-", 30.0f, kWhite);
    t.align = TextAlign::Left;
    return t.gameObject();
  };
  grid.TextInfo = &row("GridInfoText", 55.0f, "Board");
  GameObject& controllerWords = row("SwipeControllerText", 0.0f, "SwipeController");
  GameObject& detectorWords = row("SwipeDetectorText", -55.0f, "SwipeDetector");
  auto& controller = diag.addComponent<SwipeController>();
  controller.minSwipeDistX = 60.0f;
  controller.minSwipeDistY = 60.0f;
  controller.TextInfo = &controllerWords;
  diag.addComponent<SwipeDetector>().TextInfo = &detectorWords;
  diag.addComponent<SwipeDetector2>();
  diag.setActive(false);

  auto& toggle = canvas.addComponent<PanelSwitch>();
  toggle.panel = &diag;
  toggle.replaced.emplace_back(&title);
  // Under the how-to button at the right; in landscape beside it at the column's top, since a
  // squarish window leaves no room right of the board.
  Button& info = roundButton(e, "DiagnosticsButton", canvas, {1.0f, 1.0f}, {-120.0f, -330.0f}, 110.0f, "UI/icon_info",
                             listenerTo(toggle, &PanelSwitch::Toggle));
  inLandscapeColumn(info.gameObject(), {kLandscapeColumn - 90.0f, -130.0f});
}

// How to play, with the fixed tile board as its picture of the tiles. The board rests while the
// card is up, so a swipe over the card moves nothing.
void buildHowTo(Engine& e, GameObject& canvas, GridManager& grid, const SpriteRef& boardArt, const SpriteRef& cellArt,
                const SkinArt& skin) {
  GameObject* howTo = nullptr;
  GameObject& card = overlay(e, "HowToPanel", canvas, tr("How to play"), {900.0f, 1240.0f}, howTo);
  const bool touch = e.service<SystemAccess>().touchFirst;
  const char* lines[] = {touch ? tr("Swipe up, down, left or right:") : tr("Press the arrow keys or WASD:"),
                         tr("every tile slides to that wall."), tr("Two equal tiles merge into one;"),
                         tr("a merge scores the sum it makes."),
                         touch ? tr("Tap New game to start over.") : tr("R starts over, Q quits the game.")};
  for (int i = 0; i < 5; ++i)
    label(e, "HowToLine" + std::to_string(i + 1), card, {0.5f, 1.0f}, {0.0f, -225.0f - 64.0f * i}, {860.0f, 64.0f},
          lines[i], 40.0f, kSoftInk, false);
  GameObject& mini = element(e, "HowToBoard", card, {0.5f, 0.5f}, {0.0f, -165.0f}, {460.0f, 460.0f});
  image(mini, boardArt, kWhite, false);
  auto& fixed = mini.addComponent<TilesController>();
  Ref<GameObject>* fields[16] = {&fixed.Tile1,  &fixed.Tile2,  &fixed.Tile3,  &fixed.Tile4,
                                 &fixed.Tile5,  &fixed.Tile6,  &fixed.Tile7,  &fixed.Tile8,
                                 &fixed.Tile9,  &fixed.Tile10, &fixed.Tile11, &fixed.Tile12,
                                 &fixed.Tile13, &fixed.Tile14, &fixed.Tile15, &fixed.Tile16};
  for (int i = 0; i < 16; ++i) {
    const float pitch = 102.0f;
    glm::vec2 at{(i % 4 - 1.5f) * pitch, (1.5f - i / 4) * pitch};
    GameObject& c = element(e, "Tile" + std::to_string(i + 1), mini, {0.5f, 0.5f}, at, {96.0f, 96.0f});
    image(c, cellArt, kWhite, false);
    *fields[i] = &c;
  }
  SpriteRef* numbers[kPowers] = {&fixed.Image2,   &fixed.Image4,    &fixed.Image8,   &fixed.Image16,
                                 &fixed.Image32,  &fixed.Image64,   &fixed.Image128, &fixed.Image256,
                                 &fixed.Image512, &fixed.Image1024, &fixed.Image2048};
  for (int k = 0; k < kPowers; ++k) *numbers[k] = skin.numbers[k];

  auto& cardSwitch = howTo->addComponent<PanelSwitch>();
  cardSwitch.panel = howTo;
  cardSwitch.rested.emplace_back(&grid);
  button(e, "HowToCloseButton", card, {0.5f, 0.0f}, {0.0f, 120.0f}, {480.0f, 140.0f}, tr("Got it"), kAccent, kWhite, "",
         listenerTo(cardSwitch, &PanelSwitch::Hide));
  howTo->setActive(false);
  Button& help = roundButton(e, "HowToButton", canvas, {1.0f, 1.0f}, {-120.0f, -130.0f}, 140.0f, "UI/icon_help",
                             listenerTo(cardSwitch, &PanelSwitch::Show));
  inLandscapeColumn(help.gameObject(), {kLandscapeColumn - 250.0f, -130.0f});
}

// Game over: the board shows it; a new game or the menu from here.
void buildGameOver(Engine& e, GameObject& canvas, GridManager& grid) {
  GameObject* over = nullptr;
  GameObject& card = overlay(e, "GridGameOverPanel", canvas, tr("No moves left"), {860.0f, 700.0f}, over);
  button(e, "TryAgainButton", card, {0.5f, 0.5f}, {0.0f, 20.0f}, {600.0f, 150.0f}, tr("Try again"), kAccent, kWhite,
         "UI/icon_restart", listenerTo(grid, &GridManager::Reset));
  button(e, "GameOverMenuButton", card, {0.5f, 0.5f}, {0.0f, -170.0f}, {600.0f, 150.0f}, tr("Menu"), kCalm, kWhite,
         "UI/icon_home", [&e] { e.loadScene("Menu"); });
  over->setActive(false);
  grid.gameOverPanel = over;
}

}  // namespace

void buildMainScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();
  buildCameras(engine);
  // The grid board always wears the first skin, or whatever complete art stands in for it.
  const SkinArt skin = loadSkinArt(engine, 0);
  SpriteRef boardArt = res.loadSprite("Boards/Skin_0/board_4");
  if (!boardArt) boardArt = res.loadSprite("Boards/board_4");
  SpriteRef cellArt = skin.cell ? skin.cell : res.loadSprite("Tiles/cell_back");
  GameObject& noTile = buildBoard(engine, boardArt, cellArt);

  GameObject& canvas = w.createObject("Canvas");
  canvas.setTag("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<KeyboardNavigator>().useArrows = false;  // the arrows move the board

  GameObject& manager = w.createObject("GridManager");
  auto& grid = manager.addComponent<GridManager>();
  grid.tilePrefabs = tileTemplates(skin);
  grid.noTile = &noTile;
  grid.minSwipeDistX = 60.0f;
  grid.minSwipeDistY = 60.0f;
  manager.addComponent<GridResume>();
  grid.watcher = &manager.addComponent<GridWords>();

  GameObject& title = buildHud(engine, canvas, grid);
  buildDiagnostics(engine, canvas, grid, title);
  buildHowTo(engine, canvas, grid, boardArt, cellArt, skin);
  buildGameOver(engine, canvas, grid);
}

}  // namespace twofold
