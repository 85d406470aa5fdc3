/*
 * Switches on skin buttons whenever it is enabled and stores a skin count in the preferences when
 * it starts. The number of buttons comes from skinsInResources, or from skinsCountHandicap when
 * the useSkinsHandicap parameter is 1.
 */
#include "skins/skins_dictionary.h"

#include <algorithm>

#include "persistence/config_loader.h"
#include "persistence/decimal.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"

namespace twofold {

Ref<SkinsDictionary> SkinsDictionary::_instance;

SkinsDictionary* SkinsDictionary::instance(Engine& engine) { return findInstance(engine, _instance); }

bool SkinsDictionary::useSkinsHandicapInProject() const {
  return parseIntOrZero(ConfigLoader::GetParameter(engine(), ConfigLoader::useSkinsHandicap)) == 1;
}

int SkinsDictionary::skinsDirsInResources() const {
  return ConfigLoader::GetCount(engine(), ConfigLoader::skinsInResources);
}

int SkinsDictionary::ActualSkinsSize() const {
  return ConfigLoader::GetCount(engine(), ConfigLoader::skinsCountHandicap);
}

void SkinsDictionary::onEnable() {
  int n = skinsDirsInResources();
  if (useSkinsHandicapInProject()) n = ActualSkinsSize();
  if (!ButtonsSkinsParent) return;
  Transform& parent = ButtonsSkinsParent->transform();
  // A configuration that offers more skins than there are buttons stops at the last button.
  n = std::min(n, parent.childCount());
  // Buttons from n onwards are not switched off here; they keep the state they had.
  for (int i = 0; i < n; ++i) parent.child(i).gameObject().setActive(true);
}

// Stores the handicap count whichever count chose the buttons; SkinHandler::awake reads it back as
// SkinsCount.
void SkinsDictionary::start() { engine().prefs().setInt(PrefKey::ActualSkinsSize, ActualSkinsSize()); }

}  // namespace twofold
