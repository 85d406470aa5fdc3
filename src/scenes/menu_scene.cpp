// "Menu", the first screen: the start screen with its how-to, skin-chooser and high-score
// overlays, the size and mode buttons, the music and the ad controller.
#include <string>

#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "scenes/ads_content.h"
#include "scenes/scene_list.h"
#include "screens/dont_destroy.h"
#include "screens/game_controller.h"
#include "screens/highscore_filler.h"
#include "screens/main_menu_btn_handler.h"
#include "screens/ui_kit.h"
#include "skins/skin_chs_btn_handler.h"
#include "skins/skins_dictionary.h"

namespace twofold {

namespace {

using namespace ui_kit;

constexpr int kSkinButtons = 4;  // one per shipped pack; the configuration enables them


// A round icon button with a caption under it.
Button& iconButton(Engine& e, const std::string& name, GameObject& parent, glm::vec2 pos, const std::string& icon,
                   const std::string& caption, std::function<void()> onClick) {
  GameObject& go = element(e, name, parent, {0.5f, 0.5f}, pos, {180.0f, 180.0f});
  image(go, e.resources().loadSprite("UI/button_round"), kBadge);
  GameObject& ic = element(e, name + "Icon", go, {0.5f, 0.5f}, {0.0f, 4.0f}, {96.0f, 96.0f});
  image(ic, e.resources().loadSprite(icon), kWhite, false).preserveAspect = true;
  label(e, name + "Caption", go, {0.5f, 0.0f}, {0.0f, -45.0f}, {260.0f, 60.0f}, caption, 40.0f, kInk);
  auto& b = go.addComponent<Button>();
  b.onClick.bindPersistent(std::move(onClick));
  return b;
}

void buildHowTo(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HowToCanvas", canvas, "How to play", {900.0f, 1180.0f}, panel);
  const char* lines[] = {"Swipe or press an arrow key:", "every number slides to that wall.",
                         "Two equal numbers merge", "into their sum, once a move.",
                         "A 2 or a 4 appears after", "every move that changes the board.",
                         "No move left: the game ends.", "Watch an ad to clear a few cells."};
  float y = 310.0f;
  for (int i = 0; i < 8; ++i, y -= (i % 2 == 0) ? 110.0f : 66.0f)
    label(e, "HowToLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, y}, {800.0f, 70.0f}, lines[i], 44.0f,
          kInk, i % 2 == 0);
  button(e, "HowToBackBtn", card, {0.5f, 0.0f}, {0.0f, 150.0f}, {560.0f, 150.0f}, "Got it", kAccent, kWhite,
         "UI/icon_back", listenerTo(handler, &mainMenuBtnHandler::HowToBackBtn));
  panel->setActive(false);
  handler.howToCanvas = panel;
}

void buildSkinChooser(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "SkinsChooserCanvas", canvas, "Choose a skin", {900.0f, 1240.0f}, panel);
  auto& dictionary = panel->addComponent<SkinsDictionary>();
  GameObject& parent = element(e, "ButtonsSkinsParent", card, {0.5f, 0.5f}, {0.0f, 20.0f}, {760.0f, 760.0f});
  for (int n = 1; n <= kSkinButtons; ++n) {
    float y = 285.0f - (n - 1) * 190.0f;
    Button& b = button(e, std::to_string(n), parent, {0.5f, 0.5f}, {0.0f, y}, {720.0f, 165.0f}, "", kWhite, kInk);
    GameObject& go = b.gameObject();
    GameObject& preview = element(e, "SkinPreview" + std::to_string(n), go, {0.0f, 0.5f}, {100.0f, 4.0f},
                                  {120.0f, 120.0f});
    image(preview, e.resources().loadSprite("Skin_" + std::to_string(n - 1) + "/image_11"), kWhite, false)
        .preserveAspect = true;
    Text& name = label(e, "SkinLabel" + std::to_string(n), go, {0.5f, 0.5f}, {60.0f, 4.0f}, {480.0f, 110.0f}, "",
                       58.0f, kInk);
    name.gameObject().addComponent<textSkinInList>();
    go.addComponent<SkinChsBtnHandler>();
    go.setActive(false);
  }
  dictionary.ButtonsSkinsParent = &parent;
  button(e, "SkinsBackBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {560.0f, 150.0f}, "Back", kBadge, kWhite,
         "UI/icon_back", listenerTo(handler, &mainMenuBtnHandler::BackToStartScreen));
  panel->setActive(false);
  handler.SkinsChooserCanvas = panel;
}

void buildHighscores(Engine& e, GameObject& canvas, mainMenuBtnHandler& handler) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HighscoreCanvas", canvas, "Best scores", {900.0f, 1300.0f}, panel);
  auto& filler = panel->addComponent<HighscoreFiller>();
  for (int i = 0; i < 10; ++i) {
    Text& line = label(e, "HighscoreLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, 400.0f - i * 82.0f},
                       {700.0f, 72.0f}, "", 50.0f, i == 0 ? kAccent : kInk, i < 3);
    filler.Highscores.push_back(&line.gameObject());
  }
  button(e, "HighscoreBackBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {560.0f, 150.0f}, "Back", kBadge, kWhite,
         "UI/icon_back", listenerTo(handler, &mainMenuBtnHandler::OnBackBtnInHighscorePressed));
  panel->setActive(false);
  handler.HighscoreCanvas = panel;
}

}  // namespace

void buildMenuScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();

  screenCamera(engine);

  GameObject& music = w.createObject("MainMusicDontDestroy");
  auto& source = music.addComponent<AudioSource>();
  source.clip = res.loadClip("Sounds/music");
  source.loop = true;
  source.bus = AudioBus::Music;  // the music switch silences this one
  source.playOnAwake = true;
  source.volume = 0.6f;
  music.addComponent<MainMusicDontDestroy>();

  GameObject& canvas = w.createObject("MenuCanvas");
  canvas.addComponent<Canvas>();
  auto& handler = canvas.addComponent<mainMenuBtnHandler>();
  canvas.addComponent<KeyboardNavigator>();
  auto& click = canvas.addComponent<AudioSource>();
  click.clip = res.loadClip("Sounds/button");

  skinBackdrop(engine, canvas);
  image(element(engine, "Logo", canvas, {0.5f, 1.0f}, {0.0f, -330.0f}, {900.0f, 300.0f}), res.loadSprite("UI/logo"),
        kWhite, false)
      .preserveAspect = true;

  label(engine, "BoardSizeCaption", canvas, {0.5f, 0.5f}, {0.0f, 420.0f}, {800.0f, 70.0f}, "Board size", 50.0f, kInk);
  // A dark tray, so the chosen size stands out from the two dimmed ones.
  image(element(engine, "BoardSizeTray", canvas, {0.5f, 0.5f}, {0.0f, 270.0f}, {1020.0f, 200.0f}),
        res.loadSprite("UI/button"), kBadge, false);
  Button& small = button(engine, "SmallBtn", canvas, {0.5f, 0.5f}, {-330.0f, 270.0f}, {300.0f, 150.0f}, "4 x 4",
                         kWhite, kInk);
  Button& medium = button(engine, "MediumBtn", canvas, {0.5f, 0.5f}, {0.0f, 270.0f}, {300.0f, 150.0f}, "6 x 6",
                          kWhite, kInk);
  Button& big = button(engine, "BigBtn", canvas, {0.5f, 0.5f}, {330.0f, 270.0f}, {300.0f, 150.0f}, "8 x 8", kWhite,
                       kInk);
  Button& classic = button(engine, "PlayClassicBtn", canvas, {0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 170.0f},
                           "Play classic", kAccent, kWhite, "UI/icon_play");
  Button& bonus = button(engine, "PlayBonusBtn", canvas, {0.5f, 0.5f}, {0.0f, -140.0f}, {760.0f, 170.0f},
                         "Play bonus", kCalm, kWhite, "UI/icon_play");
  button(engine, "NewGameBtn", canvas, {0.5f, 0.5f}, {0.0f, -340.0f}, {760.0f, 170.0f}, "Choose a skin", kGreen,
         kWhite, "UI/icon_palette", listenerTo(handler, &mainMenuBtnHandler::OpenNewGame));

  const float row = -620.0f;
  iconButton(engine, "HighscoresBtn", canvas, {-360.0f, row}, "UI/icon_trophy", "Scores",
             listenerTo(handler, &mainMenuBtnHandler::OpenHighscores));
  iconButton(engine, "HowToBtn", canvas, {-120.0f, row}, "UI/icon_help", "How to",
             listenerTo(handler, &mainMenuBtnHandler::ShowHowTo));
  iconButton(engine, "OptionsBtn", canvas, {120.0f, row}, "UI/icon_menu", "Options",
             listenerTo(handler, &mainMenuBtnHandler::OpenOptions));
  Engine* quitter = &engine;
  iconButton(engine, "QuitBtn", canvas, {360.0f, row}, "UI/icon_back", "Quit", [quitter] { quitter->quit(); });

  buildHowTo(engine, canvas, handler);
  buildSkinChooser(engine, canvas, handler);
  buildHighscores(engine, canvas, handler);

  // Every button of the screen clicks audibly, the ones that only show an overlay too.
  Ref<AudioSource> clickRef(&click);
  for (Button* b : canvas.getComponentsInChildren<Button>(/*includeInactive=*/true))
    b->onClick.bindPersistent([clickRef] {
      if (clickRef) clickRef->play();
    });

  GameObject& menu = w.createObject("GameController");
  auto& controller = menu.addComponent<GameController>();
  controller.PlayClassicBtn = &classic;
  controller.PlayBonusBtn = &bonus;
  controller.SetSmallBtn = &small;
  controller.SetMediumBtn = &medium;
  controller.SetBigBtn = &big;

  addAdsController(engine);
}

}  // namespace twofold
