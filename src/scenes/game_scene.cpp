#include <memory>
#include <string>
#include <vector>

#include "board/board_resume.h"
#include "board/grid_size_handler.h"
#include "board/main.h"
#include "board/plate.h"
#include "input/touch_manager.h"
#include "persistence/pref_keys.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/render/cover_view.h"
#include "platform/render/keep_width_in_view.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "scenes/scene_list.h"
#include "screens/game_menu_controller.h"
#include "skins/skin_art.h"

// The "Game" scene: the board on "GameManager", the camera looking down on it, the board art,
// the score labels and the in-game menu with its game-over panel.
//
// Geometry: cells sit `kTileSize` apart; the camera shows 2 (n + 1) world units of height
// (the board sets it), so on a 9:16 portrait screen it is 1.125 (n + 1) units wide. The board
// picture spans n + 0.5 cells: 4.95, 7.15 and 9.35 units for n = 4, 6, 8, i.e. 88 to 92 percent
// of the width, leaving a margin on both sides on every size.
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

const glm::vec4 kInk{0.20f, 0.18f, 0.26f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kAccent{0.96f, 0.56f, 0.30f, 1.0f};
const glm::vec4 kReward{0.36f, 0.72f, 0.52f, 1.0f};
const glm::vec4 kQuiet{0.92f, 0.91f, 0.95f, 1.0f};
const glm::vec4 kBadge{0.16f, 0.14f, 0.22f, 0.82f};

// A sprite drawn so that at the cells' scale it fills one cell.
SpriteRef cellSprite(const SpriteRef& loaded) {
  if (!loaded) return nullptr;
  auto s = std::make_shared<Sprite>(*loaded);
  s->pixelsPerUnit = loaded->pixelsPerUnit * (1.0f - kOutline);
  return s;
}

// --- UI builders (canvas units, y up) ---

using ui::image;
using ui::label;

Button& button(Engine& e, const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size,
               const std::string& text, glm::vec4 tint, glm::vec4 ink, const std::string& icon = "") {
  World& w = e.world();
  GameObject& go = ui::element(w, name, parent, {0.5f, 0.5f}, pos, size);
  image(go, e.resources().loadSprite("UI/button"), tint);
  auto& b = go.addComponent<Button>();
  float textShift = 0.0f;
  if (!icon.empty()) {
    GameObject& ic = ui::element(w, name + "Icon", go, {0.0f, 0.5f}, {95.0f, 4.0f}, {84.0f, 84.0f});
    image(ic, e.resources().loadSprite(icon), ink, false).preserveAspect = true;
    textShift = 40.0f;
  }
  label(w, name + "Label", go, {0.5f, 0.5f}, {textShift, 4.0f}, {size.x - 80.0f, size.y - 30.0f}, text, 58.0f, ink);
  return b;
}

// A full-screen dimmer that takes the pointer, with a card on it; returns the card.
GameObject& overlay(Engine& e, const std::string& name, GameObject& canvas, const std::string& title,
                    GameObject*& outPanel) {
  World& w = e.world();
  GameObject& panel = w.createObject(name, &canvas);
  auto& rt = panel.addComponent<RectTransform>();
  rt.stretch = true;
  rt.size = glm::vec2(0.0f);
  image(panel, e.resources().loadSprite("UI/white"), {0.05f, 0.04f, 0.08f, 0.62f});
  GameObject& card = ui::element(w, name + "Card", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1050.0f});
  image(card, e.resources().loadSprite("UI/panel"), kWhite);
  label(w, name + "Title", card, {0.5f, 1.0f}, {0.0f, -170.0f}, {760.0f, 120.0f}, title, 92.0f, kInk);
  outPanel = &panel;
  return card;
}

}  // namespace

void buildGameScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();
  const int sizeIndex = SaveManager::Load(engine, SaveManager::SaveParameters::GameSize);
  const int n = Main::tileCountFor(sizeIndex);
  const float boardSpan = (static_cast<float>(n) + 0.5f) * kTileSize;
  const int skinPack = engine.prefs().getInt(PrefKey::currentSkin, 0);
  SkinArt skin = loadSkinArt(engine, skinPack);

  // --- camera and world art ---
  GameObject& cameraObject = w.createObject("Main Camera");
  cameraObject.transform().setPosition({0.0f, 10.0f, 0.0f});
  cameraObject.transform().setRotation(kFlat);  // looks down; world +Z is up on screen
  auto& camera = cameraObject.addComponent<Camera>();
  camera.orthographicSize = static_cast<float>(n + 1);
  camera.backgroundColor = {0.10f, 0.09f, 0.13f, 1.0f};
  // On screens narrower than 9:16 the view widens so the board picture and a margin still fit.
  cameraObject.addComponent<KeepWidthInView>().width = (static_cast<float>(n) + 0.5f) * kTileSize * 1.08f;

  // The backdrop made for the skin's palette is the only candidate, so the board never sits on a
  // backdrop of another skin's colours.
  std::vector<SpriteRef> sceneBacks;
  int backdrop = skinPack >= 0 && skinPack < 4 ? skinPack : 0;
  if (SpriteRef s = res.loadSprite("Backgrounds/bg_" + std::to_string(backdrop))) sceneBacks.push_back(s);
  // A backdrop that cannot load is drawn plain, in the camera's colour made a little lighter.
  if (sceneBacks.empty()) sceneBacks.push_back(plainSprite("Backgrounds/plain", 1080, 1920));

  GameObject& gameBackground = w.createObject("GameBackground");
  gameBackground.transform().setPosition({0.0f, -1.0f, 0.0f});
  gameBackground.transform().setRotation(kFlat);
  auto& bgRenderer = gameBackground.addComponent<SpriteRenderer>();
  bgRenderer.sprite = sceneBacks[0];
  if (sceneBacks[0]->texture->path.empty()) bgRenderer.color = {0.16f, 0.15f, 0.21f, 1.0f};
  bgRenderer.sortingOrder = -10;
  // Covers the whole window, whatever its shape, and follows resizes.
  gameBackground.addComponent<CoverView>().camera = &camera;

  std::vector<SpriteRef> backs;
  for (int side : {4, 6, 8}) {
    std::string tinted = "Boards/Skin_" + std::to_string(skin.pack) + "/board_" + std::to_string(side);
    SpriteRef s = skin.pack >= 0 ? res.loadSprite(tinted) : nullptr;
    if (!s) s = res.loadSprite("Boards/board_" + std::to_string(side));
    // Last of all a plain board, so the cells never float on nothing.
    backs.push_back(s ? s : plainSprite("Boards/plain_" + std::to_string(side), 1024, 1024));
  }
  auto boardMaterial = std::make_shared<Material>();
  boardMaterial->mainTexture = backs[n == 6 ? 1 : n == 8 ? 2 : 0]->texture;
  if (boardMaterial->mainTexture->path.empty()) boardMaterial->color = {0.30f, 0.28f, 0.36f, 1.0f};

  GameObject& tileGrid = w.createObject("TileGridBackground");
  tileGrid.transform().setPosition({0.0f, -0.2f, 0.0f});
  tileGrid.transform().setRotation(kFlat);
  auto& gridMesh = tileGrid.addComponent<MeshRenderer>();
  gridMesh.sharedMaterial = boardMaterial;
  gridMesh.size = glm::vec2(boardSpan);

  // --- templates ---
  SpriteRef emptySprite = cellSprite(res.loadSprite("Tiles/empty"));
  std::vector<SpriteRef> numberSprites;
  for (const SpriteRef& s : skin.numbers) numberSprites.push_back(cellSprite(s));

  auto tilePrefab = std::make_shared<Template>(Template{"Tile", [=](GameObject& go) {
                                                          auto& sr = go.addComponent<SpriteRenderer>();
                                                          sr.sprite = emptySprite;
                                                          sr.sortingOrder = 2;
                                                          auto& plate = go.addComponent<Plate>();
                                                          plate.emptySprite = emptySprite;
                                                          plate.arraySprite = numberSprites;
                                                        }});

  SpriteRef cellBack = cellSprite(skin.cell ? skin.cell : res.loadSprite("Tiles/cell_back"));
  std::vector<TemplateRef> tileBackgrounds;
  for (int side : {4, 6, 8})
    tileBackgrounds.push_back(std::make_shared<Template>(Template{"TileBackground" + std::to_string(side),
                                                                  [=](GameObject& go) {
                                                                    auto& sr = go.addComponent<SpriteRenderer>();
                                                                    sr.sprite = cellBack;
                                                                    sr.sortingOrder = 1;
                                                                  }}));

  // The board picture once more, as a quad on the shared material; one unit across, so the
  // board's scale tileSize * n * backgroundBuffer makes it n + 0.5 cells wide.
  auto bgPrefab = std::make_shared<Template>(Template{"BoardBackground", [=](GameObject& go) {
                                                        auto& mr = go.addComponent<MeshRenderer>();
                                                        mr.sharedMaterial = boardMaterial;
                                                        mr.size = glm::vec2(1.0f);
                                                      }});

  // --- UI ---
  GameObject& canvasObject = w.createObject("Canvas");
  canvasObject.setTag("Canvas");
  canvasObject.addComponent<Canvas>();
  auto& menu = canvasObject.addComponent<GameMenuController>();
  canvasObject.addComponent<KeyboardNavigator>().useArrows = false;  // the arrows move the board

  GameObject& badge = ui::element(w, "ScoreBadge", canvasObject, {0.5f, 1.0f}, {0.0f, -200.0f}, {600.0f, 175.0f});
  image(badge, res.loadSprite("UI/button"), kBadge, false);
  GameObject& trophy = ui::element(w, "ScoreTrophy", badge, {0.0f, 0.5f}, {85.0f, 4.0f}, {80.0f, 80.0f});
  image(trophy, res.loadSprite("UI/icon_trophy"), {1.0f, 0.82f, 0.40f, 1.0f}, false).preserveAspect = true;
  Text& scoreText = label(w, "ScoreText", badge, {0.5f, 0.5f}, {35.0f, 4.0f}, {460.0f, 120.0f}, "0 Points", 72.0f, kWhite);
  Text& skinText = label(w, "SkinNameText", canvasObject, {0.5f, 1.0f}, {0.0f, -345.0f}, {700.0f, 70.0f}, "", 46.0f,
                         kInk * glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), true);

  GameObject& menuButtonObject = ui::element(w, "MenuButton", canvasObject, {1.0f, 1.0f}, {-115.0f, -200.0f}, {150.0f, 150.0f});
  image(menuButtonObject, res.loadSprite("UI/button_round"), kBadge);
  GameObject& menuIcon = ui::element(w, "MenuButtonIcon", menuButtonObject, {0.5f, 0.5f}, {0.0f, 4.0f}, {80.0f, 80.0f});
  image(menuIcon, res.loadSprite("UI/icon_menu"), kWhite, false).preserveAspect = true;
  auto& menuButton = menuButtonObject.addComponent<Button>();
  Ref<GameMenuController> menuRef(&menu);
  menuButton.onClick.bindPersistent([menuRef] {
    if (menuRef) menuRef->InGameMenuBtnPressed();
  });

  GameObject* menuPanel = nullptr;
  GameObject& menuCard = overlay(engine, "MenuPanel", canvasObject, "Menu", menuPanel);
  Button& restartMain = button(engine, "RestartButton", menuCard, {0.0f, 150.0f}, {620.0f, 170.0f}, "Restart", kAccent,
                               kWhite, "UI/icon_restart");
  Button& mainMenuMain = button(engine, "MainMenuButton", menuCard, {0.0f, -40.0f}, {620.0f, 170.0f}, "Main menu",
                                kQuiet, kInk, "UI/icon_home");
  Button& back = button(engine, "MenuBackButton", menuCard, {0.0f, -230.0f}, {620.0f, 170.0f}, "Back", kQuiet, kInk,
                        "UI/icon_back");
  back.onClick.bindPersistent([menuRef] {
    if (menuRef) menuRef->InGameBackBtnPressed();
  });
  buildSoundSwitchRow(engine, menuCard, {0.5f, 0.5f}, {0.0f, -410.0f}, 700.0f);
  menuPanel->setActive(false);

  GameObject* overPanel = nullptr;
  GameObject& overCard = overlay(engine, "GameOverPanel", canvasObject, "Game over", overPanel);
  Text& finalScore = label(w, "ScoreTextInGameEnd", overCard, {0.5f, 0.5f}, {0.0f, 250.0f}, {760.0f, 90.0f},
                           "Your score: 0", 62.0f, kInk);
  Button& reward = button(engine, "RewardButton", overCard, {0.0f, 80.0f}, {620.0f, 170.0f}, "Continue", kReward,
                          kWhite, "UI/icon_ad");
  Button& restartPanel = button(engine, "PanelRestartButton", overCard, {0.0f, -110.0f}, {620.0f, 170.0f}, "Restart",
                                kAccent, kWhite, "UI/icon_restart");
  Button& mainMenuPanel = button(engine, "PanelMainMenuButton", overCard, {0.0f, -300.0f}, {620.0f, 170.0f},
                                 "Main menu", kQuiet, kInk, "UI/icon_home");
  buildBestScore(engine, badge, overCard);
  overPanel->setActive(false);

  menu.menuPanel = menuPanel;
  menu.gameOverPanel = overPanel;
  menu.restartButtonMain = &restartMain;
  menu.mainMenuButtonMain = &mainMenuMain;
  menu.restartButtonPanel = &restartPanel;
  menu.rewardButtonPanel = &reward;
  menu.mainMenuButtonPanel = &mainMenuPanel;

  // --- the board ---
  GameObject& manager = w.createObject("GameManager");
  auto& sizes = manager.addComponent<GridSizeHandler>();
  sizes.TileBacground = tileBackgrounds;
  auto& main = manager.addComponent<Main>();
  main.resume = &manager.addComponent<BoardResume>();  // after Main: restores onto the board Main built
  manager.addComponent<TouchManager>();
  for (int i = 1; i <= 3; ++i) {
    auto& click = manager.addComponent<AudioSource>();
    click.clip = res.loadClip("Sounds/click_" + std::to_string(i));
    click.volume = 0.8f;
    main.clicks.emplace_back(&click);
  }
  main.gameBackground = &gameBackground;
  main.tileGridBackground = &tileGrid;
  main.backs = backs;
  main.sceneBacks = sceneBacks;
  main.arrayCurrentSkin = numberSprites;
  main.showBackgroundTiles = false;
  main.ScoreOnSceneText = &scoreText.gameObject();
  main.SkinNameOnSceneText = &skinText.gameObject();
  main.tilePrefab = tilePrefab;
  main.bgPrefab = bgPrefab;
  main.bgTilePrefab = tileBackgrounds[0];
  main.ScoreTextInGameEnd = &finalScore.gameObject();
  main.tileSize = kTileSize;
  main.outLinePercent = kOutline;
  main.backgroundBuffer = (static_cast<float>(n) + 0.5f) / static_cast<float>(n);
}

}  // namespace twofold
