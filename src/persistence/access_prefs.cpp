/*
 * Answers each accessibility setting from the preference store first and from a default otherwise.
 * Choices are kept as 0 or 1, and the setters share one path that flushes the store after each
 * change.
 */
#include "persistence/access_prefs.h"

#include "persistence/pref_keys.h"
#include "platform/access/system_access.h"
#include "platform/engine.h"

namespace twofold::AccessPrefs {

namespace {
// hasKey tells a stored 0 from an absent key, so a setting the player turned off stays off even
// when the default is on.
bool stored(Engine& engine, const char* key, bool systemDefault) {
  PrefStore& prefs = engine.prefs();
  return prefs.hasKey(key) ? prefs.getInt(key) != 0 : systemDefault;
}
void store(Engine& engine, const char* key, bool on) {
  engine.prefs().setInt(key, on ? 1 : 0);
  engine.prefs().flush();
}
}  // namespace

bool speakMoves(Engine& engine) {
  return stored(engine, PrefKey::SpeakMoves, engine.service<SystemAccess>().screenReaderRunning);
}
void setSpeakMoves(Engine& engine, bool on) { store(engine, PrefKey::SpeakMoves, on); }

bool arrowButtons(Engine& engine) { return stored(engine, PrefKey::ArrowButtons, false); }
void setArrowButtons(Engine& engine, bool on) { store(engine, PrefKey::ArrowButtons, on); }

bool reducedMotion(Engine& engine) {
  // The player's own choice, when made, needs no word from the desktop.
  PrefStore& prefs = engine.prefs();
  if (prefs.hasKey(PrefKey::Animations)) return prefs.getInt(PrefKey::Animations) != 0;
  // Kept out of a call to stored, whose arguments are evaluated first: the system would be asked
  // even when a choice exists.
  return engine.service<SystemAccess>().reducedMotion();
}
void setReducedMotion(Engine& engine, bool reduced) { store(engine, PrefKey::Animations, reduced); }

}  // namespace twofold::AccessPrefs
