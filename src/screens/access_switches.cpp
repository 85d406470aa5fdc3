/*
 * Turns stored access choices into switch labels and colours. Each toggle writes the opposite of
 * the stored value and then calls Refresh, which reads all three choices again, so the switches
 * keep no state of their own that could drift from the store.
 */
#include "screens/access_switches.h"

#include <string>

#include "persistence/access_prefs.h"
#include "platform/access/system_access.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {
// Label and image are checked separately, so a switch that has only one of them still updates it.
void show(const AccessSwitches& s, const Ref<Text>& label, const Ref<Image>& back, const std::string& text, bool on) {
  if (label) {
    label->text = text;
    label->color = on ? s.onInk : s.offInk;
  }
  if (back) back->color = on ? s.onTint : s.offTint;
}
}  // namespace

void AccessSwitches::awake() { Refresh(); }

void AccessSwitches::ToggleSpeakMoves() {
  AccessPrefs::setSpeakMoves(engine(), !AccessPrefs::speakMoves(engine()));
  Refresh();
}

void AccessSwitches::ToggleArrowButtons() {
  AccessPrefs::setArrowButtons(engine(), !AccessPrefs::arrowButtons(engine()));
  Refresh();
}

void AccessSwitches::ToggleAnimations() {
  AccessPrefs::setReducedMotion(engine(), !AccessPrefs::reducedMotion(engine()));
  Refresh();
}

void AccessSwitches::Refresh() {
  Engine& e = engine();
  const bool speak = AccessPrefs::speakMoves(e);
  // Asked for and not to be had: the switch says why nothing is heard, and reads as off.
  const bool mute = speak && e.service<SystemAccess>().speechMissing;
  // With speaking stored as on but speech missing, the switch takes the off colours while the
  // stored choice stays on; the next click therefore stores off.
  show(*this, speakLabel, speakBack,
       mute    ? tr("Speak moves: no speech service")
       : speak ? tr("Speak moves: on")
               : tr("Speak moves: off"),
       speak && !mute);
  const bool arrows = AccessPrefs::arrowButtons(e);
  show(*this, arrowsLabel, arrowsBack, arrows ? tr("Arrow buttons: on") : tr("Arrow buttons: off"), arrows);
  const bool reduced = AccessPrefs::reducedMotion(e);
  // The stored flag means reduced motion, the reverse of what the switch shows: false reads as
  // "full" in the on colours, hence the negation.
  show(*this, animationsLabel, animationsBack, reduced ? tr("Animations: reduced") : tr("Animations: full"), !reduced);
}

}  // namespace twofold
