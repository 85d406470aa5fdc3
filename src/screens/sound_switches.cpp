#include "screens/sound_switches.h"

#include <string>

#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "screens/sound_settings.h"

namespace twofold {

namespace {
void show(const Ref<Text>& label, const Ref<Image>& back, const char* what, bool on, glm::vec4 onTint,
          glm::vec4 offTint) {
  if (label) label->text = std::string(what) + (on ? ": on" : ": off");
  if (back) back->color = on ? onTint : offTint;
}
}  // namespace

void SoundSwitches::awake() { Refresh(); }

void SoundSwitches::ToggleSound() {
  sound_settings::setSoundOn(engine(), !sound_settings::soundOn(engine()));
  Refresh();
}

void SoundSwitches::ToggleMusic() {
  sound_settings::setMusicOn(engine(), !sound_settings::musicOn(engine()));
  Refresh();
}

void SoundSwitches::Refresh() {
  show(soundLabel, soundBack, "Sound", sound_settings::soundOn(engine()), onTint, offTint);
  show(musicLabel, musicBack, "Music", sound_settings::musicOn(engine()), onTint, offTint);
}

}  // namespace twofold
