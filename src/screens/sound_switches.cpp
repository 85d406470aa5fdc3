/*
 * Draws both switches from the stored settings and flips them on a click. A toggle stores the
 * opposite of the stored value, and Refresh then reads the store again, so the labels follow what
 * was saved and no copy is held here.
 */
#include "screens/sound_switches.h"

#include <string>

#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"
#include "screens/sound_settings.h"

namespace twofold {

namespace {
void show(const SoundSwitches& s, const Ref<Text>& label, const Ref<Image>& back, const char* what, bool on) {
  if (label) {
    // The name is filled into a whole translated phrase, so a language can put it where its
    // grammar needs it.
    label->text = fill(on ? tr("{switch}: on") : tr("{switch}: off"), {{"switch", what}});
    label->color = on ? s.onInk : s.offInk;
  }
  if (back) back->color = on ? s.onTint : s.offTint;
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
  show(*this, soundLabel, soundBack, tr("Sound"), sound_settings::soundOn(engine()));
  show(*this, musicLabel, musicBack, tr("Music"), sound_settings::musicOn(engine()));
}

}  // namespace twofold
