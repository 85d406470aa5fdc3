// "OptionsScene": the options with their sliding how-to panel, and the tile-count entry screen
// that opens "MainScene" with the count.
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "scenes/player_widgets.h"
#include "scenes/scene_list.h"
#include "screens/main_starter.h"
#include "screens/options_handler.h"
#include "screens/ui_kit.h"

namespace twofold {

namespace {
using namespace ui_kit;

}  // namespace

void buildOptionsScene(Engine& engine) {
  World& w = engine.world();
  Resources& res = engine.resources();

  screenCamera(engine);

  // The entry screen finds its field by this tag and the names "InputField" and "Text".
  GameObject& canvas = w.createObject("OptionsCanvas");
  canvas.setTag("Canvas");
  canvas.addComponent<Canvas>();
  auto& options = canvas.addComponent<OptionsHandler>();
  auto& starter = canvas.addComponent<MainStarter>();
  canvas.addComponent<KeyboardNavigator>();
  auto& click = canvas.addComponent<AudioSource>();
  click.clip = res.loadClip("Sounds/button");

  skinBackdrop(engine, canvas);
  label(engine, "OptionsTitle", canvas, {0.5f, 1.0f}, {0.0f, -260.0f}, {900.0f, 140.0f}, "Options", 110.0f, kInk);

  GameObject& card = element(engine, "GridBoardCard", canvas, {0.5f, 0.5f}, {0.0f, 180.0f}, {900.0f, 860.0f});
  image(card, res.loadSprite("UI/panel"), kWhite);
  label(engine, "GridBoardTitle", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 100.0f}, "Grid board", 80.0f, kInk);
  label(engine, "TileCountCaption", card, {0.5f, 1.0f}, {0.0f, -215.0f}, {800.0f, 60.0f}, "Tile count for the grid",
        44.0f, kInk, false);
  label(engine, "LastTileCountCaption", card, {0.5f, 1.0f}, {-150.0f, -300.0f}, {400.0f, 60.0f}, "Last count:",
        44.0f, kInk, false);
  Text& last = label(engine, "LastTileCount", card, {0.5f, 1.0f}, {160.0f, -300.0f}, {300.0f, 60.0f}, "none yet",
                     44.0f, kAccent);
  starter.LastTileCount = &last;

  GameObject& fieldObject = element(engine, "InputField", canvas, {0.5f, 0.5f}, {0.0f, 180.0f}, {620.0f, 140.0f});
  image(fieldObject, res.loadSprite("UI/button"), {0.93f, 0.92f, 0.96f, 1.0f});
  auto& field = fieldObject.addComponent<InputField>();
  field.digitsOnly = true;
  Text& typed = label(engine, "Text", fieldObject, {0.5f, 0.5f}, {0.0f, 4.0f}, {560.0f, 110.0f}, "", 64.0f, kInk);
  field.textComponent = &typed.gameObject();
  label(engine, "InputHint", canvas, {0.5f, 0.5f}, {0.0f, 80.0f}, {800.0f, 50.0f}, "Tap the field and type a number",
        36.0f, {0.45f, 0.43f, 0.50f, 1.0f}, false);

  button(engine, "StartGridBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {640.0f, 160.0f}, "Play grid board", kAccent,
         kWhite, "UI/icon_play", listenerTo(starter, &MainStarter::buttonPressed));

  button(engine, "OptionsHowToBtn", canvas, {0.5f, 0.5f}, {0.0f, -440.0f}, {720.0f, 160.0f}, "How to play", kCalm,
         kWhite, "UI/icon_help", listenerTo(options, &OptionsHandler::OnHowToBtnPressed));
  button(engine, "OptionsBackBtn", canvas, {0.5f, 0.5f}, {0.0f, -640.0f}, {720.0f, 160.0f}, "Back to menu", kBadge,
         kWhite, "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackBtnPressed));
  buildSoundSwitchRow(engine, canvas, {0.5f, 0.5f}, {0.0f, -800.0f}, 720.0f);

  // The how-to panel waits off screen to the left and slides over everything when asked for.
  GameObject& panel = stretched(engine, "HowToPanel", canvas);
  panel.transform().setLocalPosition({OptionsHandler::kPanelHiddenX, 0.0f, 0.0f});
  options.HowToPanel = &panel;
  image(panel, res.loadSprite("UI/white"), {0.05f, 0.04f, 0.08f, 0.7f});
  GameObject& howTo = element(engine, "HowToPanelCard", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 1100.0f});
  image(howTo, res.loadSprite("UI/panel"), kWhite);
  label(engine, "HowToPanelTitle", howTo, {0.5f, 1.0f}, {0.0f, -120.0f}, {800.0f, 120.0f}, "How to play", 84.0f, kInk);
  const char* lines[] = {"Swipe, or use the arrows or WASD,", "to push every tile to one wall.",
                         "Equal tiles merge into the next", "number and score points.",
                         "R starts over, Q leaves the board."};
  for (int i = 0; i < 5; ++i)
    label(engine, "HowToPanelLine" + std::to_string(i + 1), howTo, {0.5f, 0.5f}, {0.0f, 250.0f - i * 90.0f},
          {820.0f, 70.0f}, lines[i], 44.0f, kInk, false);
  button(engine, "BackToOptionsBtn", howTo, {0.5f, 0.0f}, {0.0f, 140.0f}, {560.0f, 150.0f}, "Back", kAccent, kWhite,
         "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackToOptionsBtnPressed));

  Ref<AudioSource> clickRef(&click);
  for (Button* b : canvas.getComponentsInChildren<Button>(true))
    b->onClick.bindPersistent([clickRef] {
      if (clickRef) clickRef->play();
    });
}

}  // namespace twofold
