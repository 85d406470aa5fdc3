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
// new-game button and a hint below it; a how-to card with `TilesController` as its picture of
// the tiles; a diagnostics strip (toggled beside the score) in the title's place, carrying
// `SwipeController`, `SwipeDetector` and `SwipeDetector2` beside the board's own diagnostic
// words; the game-over card. In landscape the round buttons, title, score and new game stand
// in a column left of the board, drawn larger (a phone on its side is only 1920 canvas units
// high, about 375 pixels), and the how-to card lays its picture beside its lines.
// `Utility` (the line store) is not a component and nothing in a scene calls it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "access/grid_words.h"
#include "decoration/sprite_smooth_move.h"
#include "gridboard/grid_manager.h"
#include "gridboard/grid_resume.h"
#include "gridboard/tile.h"
#include "gridboard/tile_animation_handler.h"
#include "gridboard/tiles_controller.h"
#include "input/input_rules.h"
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
#include "scenes/panel_switch.h"
#include "scenes/scene_input.h"
#include "scenes/scene_list.h"
#include "screens/landscape.h"
#include "screens/options_layout.h"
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

// Landscape: the column left of the board, in canvas units before its zoom (see GridColumn).
constexpr float kColumnWidth = 680.0f;
constexpr float kColumnMiddle = 345.0f;
constexpr float kColumnMaxZoom = 2.0f;  // the column is 850 high at one: twice fills the window
// Below its top row of round buttons (160 high) the column's rest spans 172 to 850 from the
// top; it is centred in the height the row leaves.
constexpr float kRowHigh = 160.0f;
constexpr float kRestTop = 172.0f, kRestBottom = 850.0f;
// The smallest type (the diagnostics' captions, 28 drawn 1.125 times larger) and the smallest
// button (the round ones, 140) in the column, and what a phone needs of them in pixels.
constexpr float kColumnSmallestType = 31.5f;
constexpr float kColumnSmallestButton = 140.0f;
constexpr float kReadablePixels = 12.5f;
constexpr float kThumbPixels = 48.0f;

// The round buttons, title, score and new game in a column left of the board in landscape,
// drawn larger: as large as the board's room lets it (a wide phone or desktop window), and
// never smaller than a phone's eye and thumb need (a short window), up to twice. The board
// takes what is right of the column. Each entry stands at `at` (from the window's top-left)
// and is drawn `zoom` times the column's zoom; `size`, and `sizes` for what lies under it,
// give landscape sizes of their own; all but the top row are centred in the height the row
// leaves. Portrait keeps what was authored.
class GridColumn : public Component {
 public:
  struct Entry {
    Ref<GameObject> root;
    glm::vec2 at{0.0f};
    float zoom = 1.0f;
    glm::vec2 size{0.0f};
    std::vector<std::pair<Ref<GameObject>, glm::vec2>> sizes;
    bool topRow = false;
  };
  std::vector<Entry> entries;
  Ref<BoardView> view;

  Entry& add(GameObject& root, glm::vec2 at, float zoom = 1.0f, glm::vec2 size = glm::vec2(0.0f)) {
    entries.push_back({&root, at, zoom, size, {}, at.y > -kRowHigh});
    return entries.back();
  }

  void awake() override {
    for (size_t n = 0; n < entries.size(); ++n) {
      std::vector<GameObject*> todo{entries[n].root.get()};
      while (!todo.empty()) {
        GameObject* go = todo.back();
        todo.pop_back();
        if (!go) continue;
        Authored a;
        a.go = go;
        a.entry = n;
        a.root = go == entries[n].root.get();
        a.position = glm::vec2(go->transform().localPosition());
        if (auto* rt = go->getComponent<RectTransform>()) {
          a.anchor = rt->anchor;
          a.size = rt->size;
        }
        if (auto* t = go->getComponent<Text>()) a.fontSize = t->fontSize;
        authored_.push_back(a);
        for (Transform* child : go->transform().children()) todo.push_back(&child->gameObject());
      }
    }
    update();
  }

  void update() override {
    Input& in = engine().input();
    float k = 0.0f;  // portrait
    if (isLandscape(in.screenWidth(), in.screenHeight())) {
      const CanvasFrame f = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
      const float readable =
          std::max(kReadablePixels / (kColumnSmallestType * f.scale), kThumbPixels / (kColumnSmallestButton * f.scale));
      const BoardView* board = view.get();
      const float boardRoom = board ? board->fill * f.size.y * board->margin : 0.0f;
      const float room = (f.size.x - boardRoom) / kColumnWidth;
      k = std::clamp(std::max(room, readable), 1.0f, kColumnMaxZoom);
    }
    if (k == applied_) return;
    applied_ = k;
    if (BoardView* board = view.get()) board->reserveLeft = k > 0.0f ? kColumnWidth * k : 0.0f;
    const float high = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight()).size.y;
    const float rest = (-kRowHigh * k - high) * 0.5f + (kRestTop + kRestBottom) * 0.5f * k;
    for (const Authored& a : authored_) {
      GameObject* go = a.go.get();
      if (!go) continue;
      const Entry& e = entries[a.entry];
      const float z = k > 0.0f ? k * e.zoom : 1.0f;
      glm::vec2 size = a.size;
      if (k > 0.0f) {
        if (a.root && e.size != glm::vec2(0.0f)) size = e.size;
        for (const auto& [who, landscape] : e.sizes)
          if (who.get() == go) size = landscape;
      }
      glm::vec2 p = k == 0.0f ? a.position : a.root ? e.at * k : a.position * z;
      if (k > 0.0f && a.root && !e.topRow) p.y += rest;
      go->transform().setLocalPosition({p, go->transform().localPosition().z});
      if (auto* rt = go->getComponent<RectTransform>()) {
        rt->size = size * z;
        rt->anchor = k > 0.0f && a.root ? glm::vec2(0.0f, 1.0f) : a.anchor;
      }
      if (auto* t = go->getComponent<Text>()) t->fontSize = a.fontSize * z;
    }
  }

 private:
  struct Authored {
    Ref<GameObject> go;
    size_t entry = 0;
    bool root = false;
    glm::vec2 anchor{0.5f}, position{0.0f}, size{0.0f};
    float fontSize = 0.0f;
  };
  std::vector<Authored> authored_;
  float applied_ = -1.0f;  // the zoom last applied, 0 for portrait
};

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
BoardView& buildCameras(Engine& e) {
  World& w = e.world();
  GameObject& cameraObject = w.createObject("Main Camera");
  cameraObject.transform().setPosition({0.0f, 0.3f, -10.0f});
  cameraObject.addComponent<Camera>().orthographicSize = 4.9f;  // the board spans 90 percent of a portrait screen
  auto& view = cameraObject.addComponent<BoardView>();
  view.span = kBoardPicture;
  view.fill = 0.9f;                  // the play area inside the walls then fills 82 percent of the height
  view.reserveBottom = kBannerRoom;  // the room of the column at its left is set by GridColumn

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
  return view;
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
GameObject& buildHud(Engine& e, GameObject& canvas, GridColumn& column, GridManager& grid) {
  Resources& res = e.resources();
  Button& back = roundButton(e, "BackToMenuButton", canvas, {0.0f, 1.0f}, {120.0f, -130.0f}, 140.0f, "UI/icon_back",
                             [&e] { e.loadScene("Menu"); });
  column.add(back.gameObject(), {90.0f, -90.0f});
  // In landscape the title's slot is as high as the diagnostics strip that takes its place.
  Text& title =
      label(e, "GridTitle", canvas, {0.5f, 1.0f}, {0.0f, -130.0f}, {600.0f, 110.0f}, tr("Grid board"), 76.0f, kInk);
  column.add(title.gameObject(), {kColumnMiddle, -285.0f});

  GameObject& badge = element(e, "ScoreBadge", canvas, {0.5f, 1.0f}, {0.0f, -330.0f}, {480.0f, 170.0f});
  image(badge, res.loadSprite("UI/button"), kBadge, false);
  GridColumn::Entry& score = column.add(badge, {kColumnMiddle, -500.0f});
  label(e, "ScoreCaption", badge, {0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 50.0f}, tr("SCORE"), 36.0f, kQuiet);
  grid.scoreText = &label(e, "ScoreText", badge, {0.5f, 0.5f}, {0.0f, -18.0f}, {420.0f, 100.0f}, "0", 78.0f, kWhite);
  // Drawn larger, the number's box would reach into the caption's line: it keeps to its own.
  score.sizes.emplace_back(&grid.scoreText->gameObject(), glm::vec2(420.0f, 76.0f));

  GameObject& bottom = element(e, "BottomBar", canvas, {0.5f, 0.0f}, {0.0f, 285.0f}, {1080.0f, 420.0f});
  // Only as wide as the hint in landscape: the bar's own width would reach over the board.
  column.add(bottom, {kColumnMiddle, -720.0f}, 1.0f, {640.0f, 420.0f});
  button(e, "NewGameButton", bottom, {0.5f, 0.5f}, {0.0f, 40.0f}, {560.0f, 150.0f}, tr("New game"), kAccent, kWhite,
         "UI/icon_restart", listenerTo(grid, &GridManager::Reset));
  label(e, "HintText", bottom, {0.5f, 0.5f}, {0.0f, -100.0f}, {640.0f, 60.0f},
        e.service<SystemAccess>().touchFirst ? tr("Swipe to move the tiles") : tr("Move with the arrows or WASD"),
        40.0f, kSoftInk, false);
  return title.gameObject();
}

// Diagnostics: what each swipe reader saw, in the title's place. The strip lets the pointer
// through to the board; the button beside the score shows and hides it.
void buildDiagnostics(Engine& e, GameObject& canvas, GridColumn& column, GridManager& grid, GameObject& title) {
  GameObject& diag = element(e, "Diagnostics", canvas, {0.5f, 1.0f}, {0.0f, -150.0f}, {640.0f, 200.0f});
  image(diag, e.resources().loadSprite("UI/button"), kStrip, false);
  // Its small type needs a little more zoom than the column's; it is trimmed to its rows' width.
  column.add(diag, {kColumnMiddle, -285.0f}, 1.125f, {580.0f, 200.0f});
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
  // squarish window leaves no room right of the board, and as large as the other round buttons.
  Button& info = roundButton(e, "DiagnosticsButton", canvas, {1.0f, 1.0f}, {-120.0f, -330.0f}, 110.0f, "UI/icon_info",
                             listenerTo(toggle, &PanelSwitch::Toggle));
  auto& large = column.add(info.gameObject(), {kColumnWidth - 80.0f, -90.0f}, 1.0f, {140.0f, 140.0f});
  if (Transform* icon = info.transform().find("DiagnosticsButtonIcon"))
    large.sizes.emplace_back(&icon->gameObject(), glm::vec2(140.0f * 0.53f));
}

// How to play, with the fixed tile board as its picture of the tiles. The board rests while the
// card is up, so a swipe over the card moves nothing.
void buildHowTo(Engine& e, GameObject& canvas, GridColumn& column, GridManager& grid, const SpriteRef& boardArt,
                const SpriteRef& cellArt, const SkinArt& skin) {
  // The button first, so the card's dimmer lies over it: in landscape the card reaches the
  // column's top row.
  Button& help = roundButton(e, "HowToButton", canvas, {1.0f, 1.0f}, {-120.0f, -130.0f}, 140.0f, "UI/icon_help", {});
  column.add(help.gameObject(), {kColumnWidth - 240.0f, -90.0f});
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
  help.onClick.bindPersistent(listenerTo(cardSwitch, &PanelSwitch::Show));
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

// Landscape: the how-to's picture of the tiles at the left of a wide card, its lines and "Got
// it" at the right; the game-over card as it is. Both are zoomed to the window's height above
// the banner.
void layCardsForLandscape(GameObject& canvas) {
  auto& layout = canvas.addComponent<OptionsLayout>();
  layout.margin = 60.0f;
  layout.bottomRoom = kBannerRoom;
  layout.cardsClearBanner = true;
  auto child = [](GameObject& under, const std::string& path) -> GameObject* {
    Transform* t = under.transform().find(path);
    return t ? &t->gameObject() : nullptr;
  };
  if (GameObject* card = child(canvas, "HowToPanel/HowToPanelCard")) {
    layout.cards.emplace_back(card);
    layout.inLandscape(*card, {0.0f, 0.0f}, {1560.0f, 840.0f});
    if (GameObject* mini = child(*card, "HowToBoard")) layout.inLandscape(*mini, {-450.0f, -50.0f});
    for (int i = 0; i < 5; ++i)
      if (GameObject* line = child(*card, "HowToLine" + std::to_string(i + 1)))
        layout.inLandscape(*line, {310.0f, 160.0f - 64.0f * static_cast<float>(i)}, {860.0f, 64.0f});
    if (GameObject* close = child(*card, "HowToCloseButton")) layout.inLandscape(*close, {310.0f, -250.0f});
  }
  if (GameObject* card = child(canvas, "GridGameOverPanel/GridGameOverPanelCard")) layout.cards.emplace_back(card);
}

// Everything the grid board's scene does with keys and swipes, and when: only while the board
// waits for a move, so not while the how-to card is up (it rests the board), not in the frame a
// move's matches are checked and not after the game is over. The named buttons are the input
// map's (the arrows or WASD, R, Q). The Quit button, not back/escape, quits here. The diagnostic
// strip's three swipe readers only write down what they saw.
void buildInput(Engine& e, InputRules& rules, GridManager& grid) {
  Ref<GridManager> board(&grid);
  auto waits = InputRules::gate("the board waits for a move", [board] { return board && board->waitsForInput(); });
  auto move = [board](Swipe way) {
    return [board, way] {
      if (board) board->moveFromInput(way);
    };
  };
  // The first named button pressed this frame acts, and only it.
  rules.firstOf([&] {
    rules.button("Left", waits, move(Swipe::Left));
    rules.button("Right", waits, move(Swipe::Right));
    rules.button("Up", waits, move(Swipe::Up));
    rules.button("Down", waits, move(Swipe::Down));
    rules.button("Reset", waits, [board] {
      if (board) board->Reset();
    });
    rules.button("Quit", waits, [&e] { e.quit(); });
  });
  // Then the first touch's swipe, also after a move or a reset in this frame; a long diagonal
  // one makes two moves.
  rules.swipes(grid, waits, {move(Swipe::Left), move(Swipe::Right), move(Swipe::Up), move(Swipe::Down)});
  readAloudKeys(e, rules);
}

}  // namespace

void buildMainScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();
  BoardView& view = buildCameras(engine);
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
  auto& column = canvas.addComponent<GridColumn>();
  column.view = &view;

  GameObject& manager = w.createObject("GridManager");
  auto& grid = manager.addComponent<GridManager>();
  auto& input = manager.addComponent<InputRules>();  // right after the board's frame, as its input was
  grid.tilePrefabs = tileTemplates(skin);
  grid.noTile = &noTile;
  grid.minSwipeDistX = 60.0f;
  grid.minSwipeDistY = 60.0f;
  manager.addComponent<GridResume>();
  grid.watcher = &manager.addComponent<GridWords>();

  GameObject& title = buildHud(engine, canvas, column, grid);
  buildDiagnostics(engine, canvas, column, grid, title);
  buildHowTo(engine, canvas, column, grid, boardArt, cellArt, skin);
  buildGameOver(engine, canvas, grid);
  layCardsForLandscape(canvas);
  buildInput(engine, input, grid);
}

}  // namespace twofold
