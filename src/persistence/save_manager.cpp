/*
 * Saving and loading go through one table, so a value is read back under the key it was written
 * to. Nothing is cached here; each call reaches the engine's preference store.
 */
#include "persistence/save_manager.h"

#include "persistence/pref_keys.h"
#include "platform/engine.h"

namespace twofold {

const std::map<SaveManager::SaveParameters, const char*>& SaveManager::availableParameters() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An enumerator without a row here makes at() throw std::out_of_range in Save and Load.
  static const std::map<SaveParameters, const char*> table = {
      {SaveParameters::isNotFirstRun, PrefKey::isNotFirstRun},
      {SaveParameters::isTutorialNow, PrefKey::isTutorialNow},
      {SaveParameters::CurrentLevel, PrefKey::CurrentLevel},
      {SaveParameters::Score, PrefKey::Score},
      {SaveParameters::CurrentGameMode, PrefKey::CurrentGameMode},
      {SaveParameters::GameSize, PrefKey::GameSize},
      {SaveParameters::CurrentSkin, PrefKey::CurrentSkin},
  };
  return table;
}

void SaveManager::Save(Engine& engine, SaveParameters parameter, int value) {
  engine.prefs().setInt(availableParameters().at(parameter), value);
  engine.prefs().flush();
}

int SaveManager::Load(Engine& engine, SaveParameters parameter) {
  // A stored 0 and an absent key look the same to the caller.
  return engine.prefs().getInt(availableParameters().at(parameter), 0);
}

}  // namespace twofold
