#include <memory>
#include <string>
#include <vector>

#include "access/board_words.h"
#include "board/board_resume.h"
#include "board/grid_size_handler.h"
#include "board/main.h"
#include "board/plate.h"
#include "input/touch_manager.h"
#include "persistence/access_prefs.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/render/cover_view.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "scenes/scene_list.h"
#include "screens/arrow_pad.h"
#include "screens/best_score_display.h"
#include "screens/game_menu_controller.h"
#include "screens/landscape.h"
#include "screens/menu_layout.h"
#include "screens/text_badge.h"
#include "screens/ui_kit.h"
#include "skins/skin_art.h"

// The "Game" scene: the board on "GameManager", the camera looking down on it, the board art,
// the score labels and the in-game menu with its game-over panel.
//
// Geometry: cells sit `kTileSize` apart; in portrait the camera shows 2 (n + 1) world units of
// height (the board sets it), so on a 9:16 screen it is 1.125 (n + 1) units wide. The board
// picture spans n + 0.5 cells: 4.95, 7.15 and 9.35 units for n = 4, 6, 8, i.e. 88 to 92 percent
// of the width, leaving a margin on both sides on every size. In landscape the board fills most
// of the window's height and the score and the skin name stand in a column at its left.
//
// The board picture is `tileGridBackground` itself (the board swaps its texture per size), so
// `showBackgroundTiles` stays off: the optional "Background" would draw the same picture again.
// `SkinHandler` is not placed here: the board already takes its skin through `arrayCurrentSkin`,
// and that component deactivates the object it sits on and would put the single-cell picture of
// the pack on the board quad.
namespace twofold {

namespace {

constexpr float kTileSize = 1.1f;
// Cells are drawn at tileSize * (1 - outline) (the board's own outline for size index 0);
// cell art is imported so that at this scale one tile image covers exactly one cell.
constexpr float kOutline = 0.377f;

const glm::quat kFlat = axisAngle(90.0f, glm::vec3(1.0f, 0.0f, 0.0f));

using namespace ui_kit;

// A sprite drawn so that at the cells' scale it fills one cell.
SpriteRef cellSprite(const SpriteRef& loaded) {
  if (!loaded) return nullptr;
  auto s = std::make_shared<Sprite>(*loaded);
  s->pixelsPerUnit = loaded->pixelsPerUnit * (1.0f - kOutline);
  return s;
}

// The camera looking down on the board, and the skin's backdrop covering whatever it shows.
Camera& buildCamera(Engine& e, int n, int pack, GameObject*& outBackground, std::vector<SpriteRef>& outBacks) {
  World& w = e.world();
  GameObject& cameraObject = w.createObject("Main Camera");
  cameraObject.transform().setPosition({0.0f, 10.0f, 0.0f});
  cameraObject.transform().setRotation(kFlat);  // looks down; world +Z is up on screen
  auto& camera = cameraObject.addComponent<Camera>();
  camera.orthographicSize = static_cast<float>(n + 1);
  camera.backgroundColor = {0.10f, 0.09f, 0.13f, 1.0f};
  auto& view = cameraObject.addComponent<BoardView>();
  view.span = (static_cast<float>(n) + 0.5f) * kTileSize;
  view.reserveLeft = kGameColumn;
  view.reserveBottom = kBannerRoom;

  // The backdrop made for the skin's palette is the only candidate, so the board never sits on a
  // backdrop of another skin's colours.
  if (SpriteRef s = backdropSprite(e, pack)) outBacks.push_back(s);
  // A backdrop that cannot load is drawn plain, in the camera's colour made a little lighter.
  if (outBacks.empty()) outBacks.push_back(plainSprite("Backgrounds/plain", 1080, 1920));
  GameObject& background = w.createObject("GameBackground");
  background.transform().setPosition({0.0f, -1.0f, 0.0f});
  background.transform().setRotation(kFlat);
  auto& renderer = background.addComponent<SpriteRenderer>();
  renderer.sprite = outBacks[0];
  if (outBacks[0]->texture->path.empty()) renderer.color = {0.16f, 0.15f, 0.21f, 1.0f};
  renderer.sortingOrder = -10;
  // Covers the whole window, whatever its shape, and follows resizes.
  auto& cover = background.addComponent<CoverView>();
  cover.camera = &camera;
  cover.followCamera = true;
  outBackground = &background;
  return camera;
}

// The board picture of each size in the skin's colours, and the quad that shows the current one.
GameObject& buildBoardPicture(Engine& e, int n, int pack, std::vector<SpriteRef>& outBacks,
                              std::shared_ptr<Material>& outMaterial) {
  Resources& res = e.resources();
  for (int side : {4, 6, 8}) {
    SpriteRef s =
        pack >= 0 ? res.loadSprite("Boards/Skin_" + std::to_string(pack) + "/board_" + std::to_string(side)) : nullptr;
    if (!s) s = res.loadSprite("Boards/board_" + std::to_string(side));
    // Last of all a plain board, so the cells never float on nothing.
    outBacks.push_back(s ? s : plainSprite("Boards/plain_" + std::to_string(side), 1024, 1024));
  }
  outMaterial = std::make_shared<Material>();
  const SpriteRef& current = outBacks[n == 6 ? 1 : n == 8 ? 2 : 0];
  outMaterial->mainTexture = current->texture;
  if (outMaterial->mainTexture->path.empty()) outMaterial->color = {0.30f, 0.28f, 0.36f, 1.0f};

  GameObject& tileGrid = e.world().createObject("TileGridBackground");
  tileGrid.transform().setPosition({0.0f, -0.2f, 0.0f});
  tileGrid.transform().setRotation(kFlat);
  auto& mesh = tileGrid.addComponent<MeshRenderer>();
  mesh.sharedMaterial = outMaterial;
  mesh.size = glm::vec2((static_cast<float>(n) + 0.5f) * kTileSize);
  return tileGrid;
}

// The cell, the background tiles of each size and the board quad the board controller makes.
void buildTemplates(Engine& e, const SkinArt& skin, const std::shared_ptr<Material>& boardMaterial, Main& main,
                    GridSizeHandler& sizes) {
  Resources& res = e.resources();
  SpriteRef emptySprite = cellSprite(res.loadSprite("Tiles/empty"));
  std::vector<SpriteRef> numberSprites;
  for (const SpriteRef& s : skin.numbers) numberSprites.push_back(cellSprite(s));
  main.arrayCurrentSkin = numberSprites;
  main.tilePrefab = std::make_shared<Template>(Template{"Tile", [=](GameObject& go) {
                                                          auto& sr = go.addComponent<SpriteRenderer>();
                                                          sr.sprite = emptySprite;
                                                          sr.sortingOrder = 2;
                                                          auto& plate = go.addComponent<Plate>();
                                                          plate.emptySprite = emptySprite;
                                                          plate.arraySprite = numberSprites;
                                                        }});

  SpriteRef cellBack = cellSprite(skin.cell ? skin.cell : res.loadSprite("Tiles/cell_back"));
  for (int side : {4, 6, 8})
    sizes.TileBacground.push_back(
        std::make_shared<Template>(Template{"TileBackground" + std::to_string(side), [=](GameObject& go) {
                                              auto& sr = go.addComponent<SpriteRenderer>();
                                              sr.sprite = cellBack;
                                              sr.sortingOrder = 1;
                                            }}));
  main.bgTilePrefab = sizes.TileBacground[0];

  // The board picture once more, as a quad on the shared material; one unit across, so the
  // board's scale tileSize * n * backgroundBuffer makes it n + 0.5 cells wide.
  main.bgPrefab = std::make_shared<Template>(Template{"BoardBackground", [=](GameObject& go) {
                                                        auto& mr = go.addComponent<MeshRenderer>();
                                                        mr.sharedMaterial = boardMaterial;
                                                        mr.size = glm::vec2(1.0f);
                                                      }});
}

// Score and skin name above the board (beside it in landscape), and the menu button. The skin
// name sits on a badge of its own: no backdrop colour can take its readability away.
void buildHud(Engine& e, GameObject& canvas, GameMenuController& menu, Main& main) {
  Resources& res = e.resources();
  GameObject& badge = element(e, "ScoreBadge", canvas, {0.5f, 1.0f}, {0.0f, -200.0f}, {600.0f, 175.0f});
  image(badge, res.loadSprite("UI/button"), kBadge, false);
  zoomInGameColumn(badge, -220.0f, kHudZoom);
  GameObject& trophy = element(e, "ScoreTrophy", badge, {0.0f, 0.5f}, {85.0f, 4.0f}, {80.0f, 80.0f});
  image(trophy, res.loadSprite("UI/icon_trophy"), kGold, false).preserveAspect = true;
  // Clear of the trophy, whose right edge is 125 units in: a long score shrinks short of it.
  Text& score =
      label(e, "ScoreText", badge, {0.5f, 0.5f}, {35.0f, 4.0f}, {410.0f, 120.0f}, tr("0 Points"), 72.0f, kWhite);
  score.singleLine = true;

  GameObject& nameBadge = element(e, "SkinNameBadge", canvas, {0.5f, 1.0f}, {0.0f, -345.0f}, {440.0f, 80.0f});
  image(nameBadge, res.loadSprite("UI/button"), kBadge, false);
  zoomInGameColumn(nameBadge, -470.0f, kHudZoom);
  Text& skinName = label(e, "SkinNameText", canvas, {0.5f, 1.0f}, {0.0f, -345.0f}, {400.0f, 60.0f}, "", 40.0f, kWhite);
  zoomInGameColumn(skinName.gameObject(), -470.0f, kHudZoom);
  nameBadge.addComponent<TextBadge>().text = &skinName;

  Button& menuButton = roundButton(e, "MenuButton", canvas, {1.0f, 1.0f}, {-115.0f, -200.0f}, 150.0f, "UI/icon_menu",
                                   listenerTo(menu, &GameMenuController::InGameMenuBtnPressed));
  auto& corner = menuButton.gameObject().addComponent<LandscapeZoom>();
  // Beside the best tag, in the column: right of the board there is no room for it on a phone.
  corner.anchor = {0.0f, 1.0f};
  corner.position = {kGameColumn - 150.0f, -740.0f};
  corner.zoom = kHudZoom;
  main.ScoreOnSceneText = &score.gameObject();
  main.SkinNameOnSceneText = &skinName.gameObject();
}

// The four direction buttons for a player who cannot swipe, when the player asked for them.
// They lie on a layer of their own over the canvas, made before the cards that cover them.
void buildArrowPad(Engine& e, GameObject& canvas, Camera& camera, GameObject& boardPicture) {
  Resources& res = e.resources();
  GameObject& holder = stretched(e, "ArrowButtons", canvas);
  auto& pad = holder.addComponent<ArrowPad>();
  pad.camera = &camera;
  pad.board = &boardPicture;
  pad.bannerRoom = kBannerRoom;
  pad.columnWidth = kGameColumn;
  pad.columnTop = 920.0f;  // under the best tag and the menu button
  Ref<ArrowPad> ref(&pad);
  struct Arrow {
    const char* name;
    const char* icon;
    void (ArrowPad::*press)();
    Ref<GameObject>* slot;
  };
  const Arrow arrows[] = {{"ArrowUpButton", "UI/icon_arrow_up", &ArrowPad::PressUp, &pad.up},
                          {"ArrowLeftButton", "UI/icon_arrow_left", &ArrowPad::PressLeft, &pad.left},
                          {"ArrowDownButton", "UI/icon_arrow_down", &ArrowPad::PressDown, &pad.down},
                          {"ArrowRightButton", "UI/icon_arrow_right", &ArrowPad::PressRight, &pad.right}};
  for (const Arrow& a : arrows) {
    GameObject& go = element(e, a.name, holder, {0.0f, 0.0f}, {0.0f, 0.0f}, {150.0f, 150.0f});
    image(go, res.loadSprite("UI/button_round"), kBadge);
    GameObject& icon = element(e, std::string(a.name) + "Icon", go, {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
    image(icon, res.loadSprite(a.icon), kWhite, false).preserveAspect = true;
    auto press = a.press;
    go.addComponent<Button>().onClick.bindPersistent([ref, press] {
      if (ref) (ref.get()->*press)();
    });
    *a.slot = &go;
  }
}

// The in-game menu: restart, main menu, back to the board.
void buildInGameMenu(Engine& e, GameObject& canvas, GameMenuController& menu) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "MenuPanel", canvas, tr("Menu"), {860.0f, 1100.0f}, panel);
  menu.restartButtonMain = &button(e, "RestartButton", card, {0.5f, 0.5f}, {0.0f, 240.0f}, {620.0f, 170.0f},
                                   tr("Restart"), kAccent, kWhite, "UI/icon_restart");
  menu.mainMenuButtonMain = &button(e, "MainMenuButton", card, {0.5f, 0.5f}, {0.0f, 50.0f}, {620.0f, 170.0f},
                                    tr("Main menu"), kQuiet, kInk, "UI/icon_home");
  button(e, "MenuBackButton", card, {0.5f, 0.5f}, {0.0f, -140.0f}, {620.0f, 170.0f}, tr("Back"), kQuiet, kInk,
         "UI/icon_back", listenerTo(menu, &GameMenuController::InGameBackBtnPressed));
  buildSoundSwitchRow(e, card, {0.5f, 0.5f}, {0.0f, -325.0f}, {620.0f, 150.0f});
  panel->setActive(false);
  menu.menuPanel = panel;
}

// The game-over card: the final score, the continue after an advertisement, restart, main menu.
GameObject& buildGameOver(Engine& e, GameObject& canvas, GameMenuController& menu, Main& main) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "GameOverPanel", canvas, tr("Game over"), {860.0f, 1050.0f}, panel);
  Text& finalScore = label(e, "ScoreTextInGameEnd", card, {0.5f, 0.5f}, {0.0f, 250.0f}, {760.0f, 90.0f},
                           tr("Your score: 0"), 62.0f, kInk);
  finalScore.singleLine = true;
  menu.rewardButtonPanel = &button(e, "RewardButton", card, {0.5f, 0.5f}, {0.0f, 80.0f}, {620.0f, 170.0f},
                                   tr("Continue"), kGreen, kWhite, "UI/icon_ad");
  menu.restartButtonPanel = &button(e, "PanelRestartButton", card, {0.5f, 0.5f}, {0.0f, -110.0f}, {620.0f, 170.0f},
                                    tr("Restart"), kAccent, kWhite, "UI/icon_restart");
  menu.mainMenuButtonPanel = &button(e, "PanelMainMenuButton", card, {0.5f, 0.5f}, {0.0f, -300.0f}, {620.0f, 170.0f},
                                     tr("Main menu"), kQuiet, kInk, "UI/icon_home");
  panel->setActive(false);
  menu.gameOverPanel = panel;
  main.ScoreTextInGameEnd = &finalScore.gameObject();
  return card;
}

}  // namespace

void buildGameScene(Engine& engine) {
  World& w = engine.world();
  const int n = Main::tileCountFor(SaveManager::Load(engine, SaveManager::SaveParameters::GameSize));
  const SkinArt skin = loadSkinArt(engine, storedSkin(engine));

  GameObject* background = nullptr;
  std::vector<SpriteRef> sceneBacks, boardBacks;
  std::shared_ptr<Material> boardMaterial;
  Camera& camera = buildCamera(engine, n, skin.pack, background, sceneBacks);
  GameObject& tileGrid = buildBoardPicture(engine, n, skin.pack, boardBacks, boardMaterial);

  GameObject& canvas = w.createObject("Canvas");
  canvas.setTag("Canvas");
  canvas.addComponent<Canvas>();
  auto& menu = canvas.addComponent<GameMenuController>();
  canvas.addComponent<KeyboardNavigator>().useArrows = false;  // the arrows move the board

  GameObject& manager = w.createObject("GameManager");
  auto& sizes = manager.addComponent<GridSizeHandler>();
  auto& main = manager.addComponent<Main>();
  main.resume = &manager.addComponent<BoardResume>();  // after Main: restores onto the board Main built
  manager.addComponent<TouchManager>();
  main.watcher = &manager.addComponent<BoardWords>();
  for (int i = 1; i <= 3; ++i) {
    auto& click = manager.addComponent<AudioSource>();
    click.clip = engine.resources().loadClip("Sounds/click_" + std::to_string(i));
    click.volume = 0.8f;
    main.clicks.emplace_back(&click);
  }

  buildTemplates(engine, skin, boardMaterial, main, sizes);
  buildHud(engine, canvas, menu, main);
  BestScoreDisplay& best = buildBestScoreTag(engine, canvas);  // before the cards, which cover it
  if (AccessPrefs::arrowButtons(engine)) buildArrowPad(engine, canvas, camera, tileGrid);
  buildInGameMenu(engine, canvas, menu);
  buildNewBestRibbon(engine, buildGameOver(engine, canvas, menu, main), best);
  layGameCardsForLandscape(canvas);

  main.gameBackground = background;
  main.tileGridBackground = &tileGrid;
  main.backs = boardBacks;
  main.sceneBacks = sceneBacks;
  main.showBackgroundTiles = false;
  main.tileSize = kTileSize;
  main.outLinePercent = kOutline;
  main.backgroundBuffer = (static_cast<float>(n) + 0.5f) / static_cast<float>(n);
}

}  // namespace twofold
