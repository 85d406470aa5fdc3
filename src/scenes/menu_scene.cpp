// "Menu", the first screen: the start screen with its how-to, skin-chooser and high-score
// overlays, the size and mode buttons, the music and the ad controller.
#include <string>

#include "platform/access/system_access.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "scenes/ads_content.h"
#include "scenes/scene_list.h"
#include "screens/dont_destroy.h"
#include "screens/game_controller.h"
#include "screens/highscore_filler.h"
#include "screens/main_menu_btn_handler.h"
#include "screens/menu_layout.h"
#include "screens/storage_notice.h"
#include "screens/ui_kit.h"
#include "screens/waiting_game_marks.h"
#include "skins/skin_chs_btn_handler.h"
#include "skins/skins_dictionary.h"

namespace twofold {

namespace {

using namespace ui_kit;

void buildHowTo(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HowToCanvas", canvas, tr("How to play"), {900.0f, 1180.0f}, panel);
  // The main board takes the arrow keys and swipes; a phone's player is told of swipes only.
  const bool touch = e.service<SystemAccess>().touchFirst;
  const char* lines[] = {touch ? tr("Swipe up, down, left or right:") : tr("Press an arrow key:"),
                         tr("every number slides to that wall."),
                         tr("Two equal numbers merge"),
                         tr("into their sum, once a move."),
                         tr("One point for each empty cell"),
                         tr("a number enters, one per merge."),
                         tr("A 2 or a 4 comes after a move;"),
                         tr("no move left: the game ends.")};
  float y = 310.0f;
  for (int i = 0; i < 8; ++i, y -= (i % 2 == 0) ? 110.0f : 66.0f)
    label(e, "HowToLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, y}, {800.0f, 70.0f}, lines[i], 44.0f, kInk,
          i % 2 == 0);
  button(e, "HowToBackBtn", card, {0.5f, 0.0f}, {0.0f, 150.0f}, {560.0f, 150.0f}, tr("Got it"), kAccent, kWhite, "",
         listenerTo(handler, &mainMenuBtnHandler::HowToBackBtn));
  panel->setActive(false);
  handler.howToCanvas = panel;
}

// The skin in use: its button a pale green, its dark words as readable as on white.
const glm::vec4 kInUse{0.80f, 0.92f, 0.84f, 1.0f};

void buildSkinChooser(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "SkinsChooserCanvas", canvas, tr("Choose a skin"), {900.0f, 1300.0f}, panel);
  auto& dictionary = panel->addComponent<SkinsDictionary>();
  // Every pack's button between the title and Back, evenly spaced, on the card of every shape.
  const float pitch = 168.0f, height = 150.0f;
  GameObject& parent =
      element(e, "ButtonsSkinsParent", card, {0.5f, 0.5f}, {0.0f, 12.0f}, {760.0f, pitch * (kSkinPacks - 1) + height});
  for (int n = 1; n <= kSkinPacks; ++n) {
    float y = pitch * ((kSkinPacks - 1) * 0.5f - (n - 1));
    Button& b = button(e, std::to_string(n), parent, {0.5f, 0.5f}, {0.0f, y}, {720.0f, height}, "", kWhite, kInk);
    GameObject& go = b.gameObject();
    // The skin's own small board: its colours, as the game will show them.
    GameObject& preview =
        element(e, "SkinPreview" + std::to_string(n), go, {0.0f, 0.5f}, {100.0f, 4.0f}, {120.0f, 120.0f});
    image(preview, e.resources().loadSprite("Boards/Skin_" + std::to_string(n - 1) + "/board_4"), kWhite, false)
        .preserveAspect = true;
    Text& name =
        label(e, "SkinLabel" + std::to_string(n), go, {0.5f, 0.5f}, {60.0f, 4.0f}, {480.0f, 110.0f}, "", 58.0f, kInk);
    name.gameObject().addComponent<textSkinInList>();
    auto& chooser = go.addComponent<SkinChsBtnHandler>();
    chooser.usualTint = kWhite;
    chooser.inUseTint = kInUse;
    go.setActive(false);
  }
  dictionary.ButtonsSkinsParent = &parent;
  button(e, "SkinsBackBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {560.0f, 150.0f}, tr("Back"), kBadge, kWhite,
         "UI/icon_back", listenerTo(handler, &mainMenuBtnHandler::BackToStartScreen));
  panel->setActive(false);
  handler.SkinsChooserCanvas = panel;
}

void buildHighscores(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HighscoreCanvas", canvas, tr("Best scores"), {900.0f, 1300.0f}, panel);
  auto& filler = panel->addComponent<HighscoreFiller>();
  for (int i = 0; i < 10; ++i) {
    Text& line = label(e, "HighscoreLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, 400.0f - i * 82.0f},
                       {700.0f, 72.0f}, "", 50.0f, i == 0 ? kAccent : kInk, i < 3);
    line.singleLine = true;
    filler.Highscores.push_back(&line.gameObject());
  }
  button(e, "HighscoreBackBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {560.0f, 150.0f}, tr("Back"), kBadge, kWhite,
         "UI/icon_back", listenerTo(handler, &mainMenuBtnHandler::OnBackBtnInHighscorePressed));
  panel->setActive(false);
  handler.HighscoreCanvas = panel;
}

// The music that plays on across every scene.
void buildMusic(Engine& e) {
  GameObject& music = e.world().createObject("MainMusicDontDestroy");
  auto& source = music.addComponent<AudioSource>();
  source.clip = e.resources().loadClip("Sounds/music");
  source.loop = true;
  source.bus = AudioBus::Music;  // the music switch silences this one
  source.playOnAwake = true;
  source.volume = 0.6f;
  music.addComponent<MainMusicDontDestroy>();
}

// The buttons `GameController` wires: the three sizes and the two modes.
struct PlayButtons {
  Button* small = nullptr;
  Button* medium = nullptr;
  Button* big = nullptr;
  Button* classic = nullptr;
  Button* bonus = nullptr;
};

// The size tray, the two play buttons and the skin chooser's button.
PlayButtons buildPlayButtons(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler, glm::vec4 ink) {
  label(e, "BoardSizeCaption", canvas, {0.5f, 0.5f}, {0.0f, 420.0f}, {800.0f, 70.0f}, tr("Board size"), 50.0f, ink);
  // A slate tray, so the chosen size stands out from the two dimmed ones, whose ink stays readable.
  image(element(e, "BoardSizeTray", canvas, {0.5f, 0.5f}, {0.0f, 270.0f}, {1020.0f, 200.0f}),
        e.resources().loadSprite("UI/button"), kSlate, false);
  const glm::vec2 middle{0.5f, 0.5f};
  PlayButtons b;
  b.small = &button(e, "SmallBtn", canvas, middle, {-330.0f, 270.0f}, {300.0f, 150.0f}, tr("4 x 4"), kWhite, kInk);
  b.medium = &button(e, "MediumBtn", canvas, middle, {0.0f, 270.0f}, {300.0f, 150.0f}, tr("6 x 6"), kWhite, kInk);
  b.big = &button(e, "BigBtn", canvas, middle, {330.0f, 270.0f}, {300.0f, 150.0f}, tr("8 x 8"), kWhite, kInk);
  // A gold tab on the top edge of each size that holds a game in progress, with its score.
  auto& waiting = canvas.addComponent<WaitingGameMarks>();
  Button* sizes[] = {b.small, b.medium, b.big};
  for (size_t i = 0; i < 3; ++i) {
    const int side = WaitingGameMarks::kSides[i];
    const std::string name = "WaitingGame" + std::to_string(side);
    GameObject& mark = element(e, name, sizes[i]->gameObject(), {0.5f, 1.0f}, {0.0f, 0.0f}, {250.0f, 60.0f});
    image(mark, e.resources().loadSprite("UI/button"), kGold, false);
    waiting.marks[i] = &mark;
    waiting.scores[i] = &label(e, name + "Text", mark, {0.5f, 0.5f}, {0.0f, 2.0f}, {230.0f, 50.0f}, "", 34.0f, kInk);
    waiting.scores[i]->singleLine = true;
  }
  b.classic = &button(e, "PlayClassicBtn", canvas, middle, {0.0f, 60.0f}, {760.0f, 170.0f}, tr("Play classic"), kAccent,
                      kWhite, "UI/icon_play");
  b.bonus = &button(e, "PlayBonusBtn", canvas, middle, {0.0f, -140.0f}, {760.0f, 170.0f}, tr("Play bonus"), kCalm,
                    kWhite, "UI/icon_play");
  button(e, "NewGameBtn", canvas, middle, {0.0f, -340.0f}, {760.0f, 170.0f}, tr("Choose a skin"), kGreen, kWhite,
         "UI/icon_palette", listenerTo(handler, &mainMenuBtnHandler::OpenNewGame));
  return b;
}

// Scores, how to, options and quit, as round buttons with captions on the backdrop.
void buildIconRow(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler, glm::vec4 ink) {
  const float row = -620.0f;
  const glm::vec2 middle{0.5f, 0.5f};
  roundButton(e, "HighscoresBtn", canvas, middle, {-360.0f, row}, 180.0f, "UI/icon_trophy",
              listenerTo(handler, &mainMenuBtnHandler::OpenHighscores), tr("Scores"), ink);
  roundButton(e, "HowToBtn", canvas, middle, {-120.0f, row}, 180.0f, "UI/icon_help",
              listenerTo(handler, &mainMenuBtnHandler::ShowHowTo), tr("How to"), ink);
  roundButton(e, "OptionsBtn", canvas, middle, {120.0f, row}, 180.0f, "UI/icon_menu",
              listenerTo(handler, &mainMenuBtnHandler::OpenOptions), tr("Options"), ink);
  Engine* quitter = &e;
  roundButton(
      e, "QuitBtn", canvas, middle, {360.0f, row}, 180.0f, "UI/icon_quit", [quitter] { quitter->quit(); }, tr("Quit"),
      ink);
}

}  // namespace

void buildMenuScene(Engine& engine) {
  World& w = engine.world();
  screenCamera(engine);
  buildMusic(engine);

  GameObject& canvas = w.createObject("MenuCanvas");
  canvas.addComponent<Canvas>();
  auto& handler = canvas.addComponent<mainMenuBtnHandler>();
  canvas.addComponent<KeyboardNavigator>();
  skinBackdrop(engine, canvas);
  const glm::vec4 ink = backdropInk(storedSkin(engine));
  image(element(engine, "Logo", canvas, {0.5f, 1.0f}, {0.0f, -330.0f}, {900.0f, 300.0f}),
        engine.resources().loadSprite("UI/logo"), kWhite, false)
      .preserveAspect = true;
  const PlayButtons play = buildPlayButtons(engine, canvas, handler, ink);
  buildIconRow(engine, canvas, handler, ink);
  buildHowTo(engine, canvas, handler);
  buildSkinChooser(engine, canvas, handler);
  buildHighscores(engine, canvas, handler);
  clickSounds(engine, canvas);
  layMenuForLandscape(canvas);
  // No file for the store: the player is told, calmly, as the browser tells its players.
  if (engine.prefs().unkept())
    label(engine, "StorageNotice", canvas, {0.5f, 1.0f}, {0.0f, -85.0f}, {900.0f, 110.0f},
          tr("Twofold cannot save on this computer, so scores will not be kept."), 38.0f, ink, false)
        .gameObject()
        .addComponent<StorageNotice>();

  auto& controller = w.createObject("GameController").addComponent<GameController>();
  controller.PlayClassicBtn = play.classic;
  controller.PlayBonusBtn = play.bonus;
  controller.SetSmallBtn = play.small;
  controller.SetMediumBtn = play.medium;
  controller.SetBigBtn = play.big;

  addAdsController(engine);
}

}  // namespace twofold
