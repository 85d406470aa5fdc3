#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "screens/sound_switches.h"
#include "screens/ui_kit.h"

namespace twofold {

GameObject& buildSoundSwitchRow(Engine& engine, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, float width) {
  using namespace ui_kit;
  const float gap = 30.0f;
  const glm::vec2 size{(width - gap) * 0.5f, 120.0f};
  GameObject& row = element(engine, "SoundSwitches", parent, anchor, pos, {width, size.y});
  auto& switches = row.addComponent<SoundSwitches>();
  switches.onTint = kGreen;
  switches.offTint = {0.62f, 0.60f, 0.66f, 1.0f};
  Ref<SoundSwitches> ref(&switches);

  const float offset = (size.x + gap) * 0.5f;
  Button& sound =
      button(engine, "SoundSwitch", row, {0.5f, 0.5f}, {-offset, 0.0f}, size, "Sound: on", kGreen, kWhite, "", [ref] {
        if (ref) ref->ToggleSound();
      });
  Button& music =
      button(engine, "MusicSwitch", row, {0.5f, 0.5f}, {offset, 0.0f}, size, "Music: on", kGreen, kWhite, "", [ref] {
        if (ref) ref->ToggleMusic();
      });
  switches.soundBack = sound.getComponent<Image>();
  switches.soundLabel = sound.transform().find("SoundSwitchLabel")->gameObject().getComponent<Text>();
  switches.musicBack = music.getComponent<Image>();
  switches.musicLabel = music.transform().find("MusicSwitchLabel")->gameObject().getComponent<Text>();
  return row;
}

}  // namespace twofold
