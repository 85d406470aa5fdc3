#include "skins/skin_chs_btn_handler.h"

#include "persistence/config_loader.h"
#include "persistence/decimal.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"
#include "screens/game_controller.h"

namespace twofold {

void SkinChsBtnHandler::awake() {
  Button* button = getComponent<Button>();
  if (!button) return;
  button->onClick.removeAllListeners();
  Ref<SkinChsBtnHandler> self(this);
  button->onClick.addListener([self] {
    if (!self) return;
    // Not yet: the game would show the default skin's tiles under this one's name.
    if (self->stillArriving()) {
      self->pending_ = true;
      return;
    }
    self->choose();
  });
}

void SkinChsBtnHandler::choose() {
  try {
    int index = 0;
    if (!parseInt32(gameObject().name(), index)) return;
    GameController::OnSkinBtnPressed(engine(), index);
  } catch (...) {
    // A button that cannot name its skin simply does nothing.
  }
}

bool SkinChsBtnHandler::stillArriving() {
  if (arrived_) return false;
  int index = 0;
  if (!parseInt32(gameObject().name(), index)) return false;
  const std::string skin = "Skin_" + std::to_string(index - 1) + "/";
  Resources& res = engine().resources();
  arrived_ = !res.stillArriving(skin) && !res.stillArriving("Boards/" + skin);
  return !arrived_;
}

// Nothing else wakes a still Menu when a download ends: look again a few times a second.
Routine SkinChsBtnHandler::watchArrival() {
  while (stillArriving()) co_await waitSeconds(0.25f);
  watching_ = false;
}

void SkinChsBtnHandler::update() {
  auto* named = gameObject().getComponentInChildren<textSkinInList>();
  Text* label = named ? named->getComponent<Text>() : nullptr;
  bool was = loading_;
  loading_ = stillArriving();
  if (label) {
    const std::string mark = "\u2026";
    std::string name = label->text;
    if (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
      name.resize(name.size() - mark.size());
    label->text = loading_ && !name.empty() ? name + mark : name;
  }
  if (loading_ && !watching_) {
    watching_ = true;
    startRoutine(watchArrival());
  }
  int index = 0;
  parseInt32(gameObject().name(), index);
  bool inUse = engine().prefs().getInt(PrefKey::currentSkin, 0) == index - 1;
  if (auto* image = getComponent<Image>()) {
    glm::vec4 tint = inUse ? inUseTint : usualTint;
    if (loading_) tint.a *= 0.6f;
    image->color = tint;
  }
  if (was && !loading_ && pending_) {
    pending_ = false;
    choose();
  }
}

void SkinChsBtnHandler::onDisable() {
  // Leaving the chooser drops a choice still waiting, as a tap on Back means.
  pending_ = false;
  watching_ = false;
}

// The built-in skins' names, for the catalogue: a name from the player's own configuration
// that the catalogue does not know is shown as written.
[[maybe_unused]] const char* const kBuiltInSkinNames[] = {N_("Sandstone"), N_("Nightfall"), N_("Seafoam"),
                                                          N_("Bubblegum"), N_("Contrast")};

void textSkinInList::start() {
  Transform* parent = transform().parent();
  auto* label = getComponent<Text>();
  int n = 0;
  if (!parent || !label || !parseInt32(parent->gameObject().name(), n)) return;
  const ConfigLoader::Table* dict = ConfigLoader::configDict(engine());
  std::string name;
  // Without a loaded configuration the name is unknown, not an error.
  if (dict) {
    auto it = dict->find(ConfigLoader::skinNameArray + std::to_string(n - 1));
    if (it != dict->end()) name = tr(it->second.c_str());
  }
  label->text = name;
}

}  // namespace twofold
