/*
 * Builds a row object that carries the switches' component, with two equal buttons as its
 * children. A click goes from the button through a guarded reference to the component's toggle.
 * The component in turn is handed each button's image and label, so it can recolour and reword
 * them.
 */
#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "screens/sound_switches.h"
#include "screens/ui_kit.h"

namespace twofold {

GameObject& buildSoundSwitchRow(Engine& engine, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  using namespace ui_kit;
  const float gap = 30.0f;
  const glm::vec2 each{(size.x - gap) * 0.5f, size.y};
  GameObject& row = element(engine, "SoundSwitches", parent, anchor, pos, size);
  auto& switches = row.addComponent<SoundSwitches>();
  // On reads like the kit's go-ahead buttons, off like its quiet ones.
  switches.onTint = kGreen;
  switches.onInk = kWhite;
  switches.offTint = kQuiet;
  switches.offInk = kInk;
  Ref<SoundSwitches> ref(&switches);

  // Each button's centre lies half a button and half the gap from the middle: a 900-wide row gives
  // 435-wide buttons at -232.5 and 232.5.
  const float offset = (each.x + gap) * 0.5f;
  Button& sound =
      button(engine, "SoundSwitch", row, {0.5f, 0.5f}, {-offset, 0.0f}, each, "Sound: on", kGreen, kWhite, "", [ref] {
        if (ref) ref->ToggleSound();
      });
  Button& music =
      button(engine, "MusicSwitch", row, {0.5f, 0.5f}, {offset, 0.0f}, each, "Music: on", kGreen, kWhite, "", [ref] {
        if (ref) ref->ToggleMusic();
      });
  switches.soundBack = sound.getComponent<Image>();
  // The label is looked up by the button's name plus "Label", so renaming a button means changing
  // its lookup too.
  switches.soundLabel = sound.transform().find("SoundSwitchLabel")->gameObject().getComponent<Text>();
  switches.musicBack = music.getComponent<Image>();
  switches.musicLabel = music.transform().find("MusicSwitchLabel")->gameObject().getComponent<Text>();
  // One size for both states, small enough that "Music: off" needs no shrinking.
  const float font = std::min(46.0f, (each.x - 80.0f) / 5.6f);
  // At 435 wide the width would allow about 63, so the cap of 46 holds; the width decides only
  // below about 338.
  switches.soundLabel->fontSize = font;
  switches.musicLabel->fontSize = font;
  return row;
}

}  // namespace twofold
