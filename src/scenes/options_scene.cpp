#include "input/input_rules.h"
#include "platform/access/system_access.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/spoken_name.h"
#include "scenes/player_widgets.h"
#include "scenes/scene_input.h"
#include "scenes/scene_list.h"
#include "scenes/slide_panel_guard.h"
#include "screens/access_switches.h"
#include "screens/landscape.h"
#include "screens/main_starter.h"
#include "screens/options_handler.h"
#include "screens/options_layout.h"
#include "screens/tile_count_check.h"
#include "screens/ui_kit.h"

// Layout (canvas units from the canvas centre, y up; the portrait column, which landscape splits
// into two zoomed columns, see OptionsLayout): the title; the grid board's card with its field
// and play button; then the switches (sound and music, speaking, arrow buttons and animations),
// the two ways on and the language, all clear of the banner's strip at the bottom. Controls are made in
// reading order, which is the order Tab walks them.
namespace twofold {

namespace {
using namespace ui_kit;

constexpr float kColumn = 900.0f;  // width of the switch rows
constexpr float kGap = 30.0f;      // between two controls of a row
constexpr float kHalf = (kColumn - kGap) * 0.5f;
constexpr float kRow = 140.0f;  // height of a switch: a thumb's size on the smallest phone
constexpr float kSwitchFont = 37.0f;

// The grid board's card: the remembered tile count, its entry field and the play button. The
// field and the button are the canvas's own children (the entry screen finds the field there),
// made after the card so they draw over it and Tab reaches the field first.
void buildGridBoardCard(Engine& e, GameObject& canvas, MainStarter& starter, std::vector<Ref<GameObject>>& column) {
  Resources& res = e.resources();
  GameObject& card = element(e, "GridBoardCard", canvas, {0.5f, 0.5f}, {0.0f, 345.0f}, {900.0f, 650.0f});
  image(card, res.loadSprite("UI/panel"), kWhite);
  label(e, "GridBoardTitle", card, {0.5f, 1.0f}, {0.0f, -80.0f}, {800.0f, 100.0f}, tr("Grid board"), 74.0f, kInk);
  // The count is only remembered: the grid is always four by four, and the words say so.
  label(e, "TileCountCaption", card, {0.5f, 1.0f}, {0.0f, -160.0f}, {800.0f, 56.0f}, tr("A tile count to remember"),
        42.0f, kInk, false);
  // The caption ends short of the count's box, so long words in both never meet.
  label(e, "LastTileCountCaption", card, {0.5f, 1.0f}, {-150.0f, -222.0f}, {300.0f, 56.0f}, tr("Last count:"), 42.0f,
        kInk, false);
  starter.LastTileCount = &label(e, "LastTileCount", card, {0.5f, 1.0f}, {160.0f, -222.0f}, {300.0f, 56.0f},
                                 tr("none yet"), 42.0f, kAccentInk);
  column.emplace_back(&card);

  // The entry screen finds its field by the canvas tag and the names "InputField" and "Text".
  GameObject& fieldObject = element(e, "InputField", canvas, {0.5f, 0.5f}, {0.0f, 345.0f}, {600.0f, 130.0f});
  image(fieldObject, res.loadSprite("UI/button"), {0.93f, 0.92f, 0.96f, 1.0f});
  auto& field = fieldObject.addComponent<InputField>();
  fieldObject.addComponent<SpokenName>().text = tr("Tile count");  // its caption is a label of its own
  field.digitsOnly = true;
  // Ten digits (and a sign) hold any count the entry screen can read, and fit the field.
  field.characterLimit = 11;
  Text& typed = label(e, "Text", fieldObject, {0.5f, 0.5f}, {0.0f, 4.0f}, {540.0f, 100.0f}, "", 60.0f, kInk);
  typed.singleLine = true;
  field.textComponent = &typed.gameObject();
  Text& caret = label(e, "Caret", fieldObject, {0.5f, 0.5f}, {0.0f, 4.0f}, {540.0f, 100.0f}, "|", 60.0f, kInk);
  caret.gameObject().setActive(false);
  field.caret = &caret;
  column.emplace_back(&fieldObject);
  Text& hint = label(e, "InputHint", canvas, {0.5f, 0.5f}, {0.0f, 245.0f}, {860.0f, 50.0f},
                     tr("Tap the field and type a number"), 38.0f, kSoftInk, false);
  column.emplace_back(&hint.gameObject());
  auto& check = canvas.addComponent<TileCountCheck>();
  check.field = &field;
  check.hint = &hint;
  check.starter = &starter;

  Button& play =
      button(e, "StartGridBtn", canvas, {0.5f, 0.5f}, {0.0f, 120.0f}, {640.0f, 140.0f}, tr("Play grid board"), kAccent,
             kWhite, "UI/icon_play", listenerTo(starter, &MainStarter::buttonPressed));
  column.emplace_back(&play.gameObject());
}

// A switch's words have no icon beside them: they may use the whole switch but its rounded ends.
void switchLabel(GameObject& label, float width) {
  label.getComponent<RectTransform>()->size = {width - 40.0f, kRow - 30.0f};
  label.getComponent<Text>()->fontSize = kSwitchFont;
}

// One access switch; its label and picture go to the switches' component, which words them.
Button& accessSwitch(Engine& e, GameObject& canvas, const char* name, glm::vec2 pos, float width, const char* text,
                     Ref<Text>& outLabel, Ref<Image>& outBack, std::function<void()> onClick) {
  Button& b = button(e, name, canvas, {0.5f, 0.5f}, pos, {width, kRow}, text, kGreen, kWhite, "", std::move(onClick));
  outBack = b.getComponent<Image>();
  outLabel = b.transform().find(std::string(name) + "Label")->gameObject().getComponent<Text>();
  switchLabel(outLabel->gameObject(), width);
  return b;
}

// Sound and music, speaking, the arrow buttons and the animations, then the two ways on.
void buildSwitches(Engine& e, GameObject& canvas, OptionsHandler& options, std::vector<Ref<GameObject>>& column) {
  GameObject& sound = buildSoundSwitchRow(e, canvas, {0.5f, 0.5f}, {0.0f, -90.0f}, {kColumn, kRow});
  for (const char* name : {"SoundSwitchLabel", "MusicSwitchLabel"})
    if (GameObject* l = e.world().find(name)) switchLabel(*l, kHalf);
  column.emplace_back(&sound);

  auto& access = canvas.addComponent<AccessSwitches>();
  access.onTint = kGreen;
  access.onInk = kWhite;
  access.offTint = kQuiet;
  access.offInk = kInk;
  Ref<AccessSwitches> ref(&access);
  auto call = [ref](void (AccessSwitches::*f)()) {
    return [ref, f] {
      if (ref) (ref.get()->*f)();
    };
  };
  column.emplace_back(&accessSwitch(e, canvas, "SpeakMovesSwitch", {0.0f, -250.0f}, kColumn, tr("Speak moves: off"),
                                    access.speakLabel, access.speakBack, call(&AccessSwitches::ToggleSpeakMoves))
                           .gameObject());
  const float side = (kHalf + kGap) * 0.5f;
  column.emplace_back(&accessSwitch(e, canvas, "ArrowButtonsSwitch", {-side, -410.0f}, kHalf, tr("Arrow buttons: off"),
                                    access.arrowsLabel, access.arrowsBack, call(&AccessSwitches::ToggleArrowButtons))
                           .gameObject());
  column.emplace_back(&accessSwitch(e, canvas, "AnimationsSwitch", {side, -410.0f}, kHalf, tr("Animations: full"),
                                    access.animationsLabel, access.animationsBack,
                                    call(&AccessSwitches::ToggleAnimations))
                           .gameObject());

  Button& howTo =
      button(e, "OptionsHowToBtn", canvas, {0.5f, 0.5f}, {-side, -575.0f}, {kHalf, 150.0f}, tr("How to play"), kCalm,
             kWhite, "UI/icon_help", listenerTo(options, &OptionsHandler::OnHowToBtnPressed));
  Button& back = button(e, "OptionsBackBtn", canvas, {0.5f, 0.5f}, {side, -575.0f}, {kHalf, 150.0f}, tr("Back to menu"),
                        kBadge, kWhite, "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackBtnPressed));
  // Half a row is narrow for an icon and a label: the label keeps to the right of the icon.
  for (Button* b : {&howTo, &back}) {
    GameObject& l = b->transform().find(b->gameObject().name() + "Label")->gameObject();
    l.getComponent<RectTransform>()->size = {kHalf - 135.0f, 110.0f};
    l.transform().setLocalPosition({45.0f, 4.0f, 0.0f});
    l.getComponent<Text>()->fontSize = 40.0f;
    column.emplace_back(&b->gameObject());
  }
}

// The how-to panel waits off screen to the left and slides over everything when asked for.
GameObject& buildHowToPanel(Engine& e, GameObject& canvas, OptionsHandler& options) {
  GameObject* panel = nullptr;
  GameObject& card = overlay(e, "HowToPanel", canvas, tr("How to play"), {900.0f, 1100.0f}, panel);
  panel->transform().setLocalPosition({OptionsHandler::kPanelHiddenX, 0.0f, 0.0f});
  options.HowToPanel = panel;
  // The grid board's rules: the one board that takes WASD, R and Q, and scores a merge by its sum.
  const bool touch = e.service<SystemAccess>().touchFirst;
  const char* lines[] = {touch ? tr("Swipe up, down, left or right") : tr("Use the arrow keys or WASD"),
                         tr("to push every tile to one wall."), tr("Equal tiles merge; each merge"),
                         tr("scores the sum it makes."),
                         touch ? tr("Tap New game to start over.") : tr("R starts over, Q quits the game.")};
  for (int i = 0; i < 5; ++i)
    label(e, "HowToPanelLine" + std::to_string(i + 1), card, {0.5f, 0.5f}, {0.0f, 250.0f - i * 90.0f}, {820.0f, 70.0f},
          lines[i], 44.0f, kInk, false);
  button(e, "BackToOptionsBtn", card, {0.5f, 0.0f}, {0.0f, 140.0f}, {560.0f, 150.0f}, tr("Back"), kAccent, kWhite,
         "UI/icon_back", listenerTo(options, &OptionsHandler::OnBackToOptionsBtnPressed));
  // Aside is not away on a wide window: the guard keeps the waiting panel out of sight.
  auto& guard = canvas.addComponent<SlidePanelGuard>();
  guard.panel = panel;
  guard.hiddenX = OptionsHandler::kPanelHiddenX;
  panel->setActive(false);
  return card;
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
  // The Options' input: back/escape quits, also while the tile-count field takes the typing;
  // Tab, the arrows, Return and Space walk and press its controls (the keyboard navigator).
  quitOnBack(engine, canvas.addComponent<InputRules>());
  canvas.addComponent<KeyboardNavigator>();

  skinBackdrop(engine, canvas);
  std::vector<Ref<GameObject>> left, right;
  left.emplace_back(&label(engine, "OptionsTitle", canvas, {0.5f, 0.5f}, {0.0f, 760.0f}, {900.0f, 140.0f},
                           tr("Options"), 104.0f, backdropInk(storedSkin(engine)))
                         .gameObject());
  buildGridBoardCard(engine, canvas, starter, left);
  buildSwitches(engine, canvas, options, right);
  GameObject* languages = nullptr;
  right.emplace_back(&buildLanguageRow(engine, canvas, {0.0f, -735.0f}, {kColumn, kRow}, kSwitchFont, languages));
  GameObject& howTo = buildHowToPanel(engine, canvas, options);
  clickSounds(engine, canvas);

  auto& layout = canvas.addComponent<OptionsLayout>();
  layout.leftColumn = left;
  layout.rightColumn = right;
  layout.cards.emplace_back(&howTo);
  layout.cards.emplace_back(languages);
  layout.bottomRoom = kBannerRoom;
}

}  // namespace twofold
