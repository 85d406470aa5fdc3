#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "scenes/player_widgets.h"
#include "scenes/scene_list.h"
#include "screens/main_starter.h"
#include "screens/options_handler.h"
#include "screens/slide_panel_guard.h"
#include "screens/ui_kit.h"

namespace twofold {

namespace {
using namespace ui_kit;

// The grid board's card: the remembered tile count, its entry field and the play button.
void buildGridBoardCard(Engine& e, GameObject& canvas, MainStarter& starter) {
  Resources& res = e.resources();
  GameObject& card = element(e, "GridBoardCard", canvas, {0.5f, 0.5f}, {0.0f, 180.0f}, {900.0f, 860.0f});
  image(card, res.loadSprite("UI/panel"), kWhite);
  label(e, "GridBoardTitle", card, {0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 100.0f}, "Grid board", 80.0f, kInk);
  // The count is only remembered: the grid is always four by four, and the words say so.
  label(e, "TileCountCaption", card, {0.5f, 1.0f}, {0.0f, -215.0f}, {800.0f, 60.0f}, "A tile count to remember", 44.0f,
        kInk, false);
  label(e, "LastTileCountCaption", card, {0.5f, 1.0f}, {-150.0f, -300.0f}, {400.0f, 60.0f}, "Last count:", 44.0f, kInk,
        false);
  starter.LastTileCount =
      &label(e, "LastTileCount", card, {0.5f, 1.0f}, {160.0f, -300.0f}, {300.0f, 60.0f}, "none yet", 44.0f, kAccentInk);

  // The entry screen finds its field by the canvas tag and the names "InputField" and "Text".
  GameObject& fieldObject = element(e, "InputField", canvas, {0.5f, 0.5f}, {0.0f, 180.0f}, {620.0f, 140.0f});
  image(fieldObject, res.loadSprite("UI/button"), {0.93f, 0.92f, 0.96f, 1.0f});
  auto& field = fieldObject.addComponent<InputField>();
  field.digitsOnly = true;
  Text& typed = label(e, "Text", fieldObject, {0.5f, 0.5f}, {0.0f, 4.0f}, {560.0f, 110.0f}, "", 64.0f, kInk);
  field.textComponent = &typed.gameObject();
  label(e, "InputHint", canvas, {0.5f, 0.5f}, {0.0f, 72.0f}, {860.0f, 60.0f}, "Tap the field and type a number", 40.0f,
        kSoftInk, false);

  button(e, "StartGridBtn", card, {0.5f, 0.0f}, {0.0f, 130.0f}, {640.0f, 160.0f}, "Play grid board", kAccent, kWhite,
         "UI/icon_play", listenerTo(starter, &MainStarter::buttonPressed));
}

// The how-to panel waits off screen to the left and slides over everything when asked for.
void buildHowToPanel(Engine& e, GameObject& canvas, OptionsHandler& options) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HowToPanel", canvas, "How to play", {900.0f, 1100.0f}, panel);
  panel->transform().setLocalPosition({OptionsHandler::kPanelHiddenX, 0.0f, 0.0f});
  options.HowToPanel = panel;
  const char* lines[] = {"Swipe, or use the arrows or WASD,", "to push every tile to one wall.",
                         "Equal tiles merge into the next", "number and score points.",
                         "R starts over, Q quits the game."};
  for (int i = 0; i < 5; ++i)
    label(e, "HowToPanelLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, 250.0f - i * 90.0f}, {820.0f, 70.0f},
          lines[i], 44.0f, kInk, false);
  button(e, "BackToOptionsBtn", card, {0.5f, 0.0f}, {0.0f, 140.0f}, {560.0f, 150.0f}, "Back", kAccent, kWhite,
         "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackToOptionsBtnPressed));
  // Aside is not away on a wide window: the guard keeps the waiting panel out of sight.
  auto& guard = canvas.addComponent<SlidePanelGuard>();
  guard.panel = panel;
  guard.hiddenX = OptionsHandler::kPanelHiddenX;
  panel->setActive(false);
}

}  // namespace

// "OptionsScene": the options with their sliding how-to panel, and the tile-count entry screen
// that opens "MainScene" with the count.
void buildOptionsScene(Engine& engine) {
  World& w = engine.world();
  screenCamera(engine);

  GameObject& canvas = w.createObject("OptionsCanvas");
  canvas.setTag("Canvas");
  canvas.addComponent<Canvas>();
  auto& options = canvas.addComponent<OptionsHandler>();
  auto& starter = canvas.addComponent<MainStarter>();
  canvas.addComponent<KeyboardNavigator>();

  skinBackdrop(engine, canvas);
  label(engine, "OptionsTitle", canvas, {0.5f, 1.0f}, {0.0f, -260.0f}, {900.0f, 140.0f}, "Options", 110.0f,
        backdropInk(storedSkin(engine)));
  buildGridBoardCard(engine, canvas, starter);
  // Between the card and the banner's strip: the switches, then the two ways on, evenly spaced.
  buildSoundSwitchRow(engine, canvas, {0.5f, 0.5f}, {0.0f, -345.0f}, {720.0f, 130.0f});
  button(engine, "OptionsHowToBtn", canvas, {0.5f, 0.5f}, {0.0f, -520.0f}, {720.0f, 160.0f}, "How to play", kCalm,
         kWhite, "UI/icon_help", listenerTo(options, &OptionsHandler::OnHowToBtnPressed));
  button(engine, "OptionsBackBtn", canvas, {0.5f, 0.5f}, {0.0f, -710.0f}, {720.0f, 160.0f}, "Back to menu", kBadge,
         kWhite, "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackBtnPressed));
  buildHowToPanel(engine, canvas, options);
  clickSounds(engine, canvas);
}

}  // namespace twofold
