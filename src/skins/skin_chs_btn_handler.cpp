#include "skins/skin_chs_btn_handler.h"

#include "persistence/config_loader.h"
#include "persistence/decimal.h"
#include "platform/engine.h"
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
    try {
      int index = 0;
      if (!parseInt32(self->gameObject().name(), index)) return;
      GameController::OnSkinBtnPressed(self->engine(), index);
    } catch (...) {
      // A button that cannot name its skin simply does nothing.
    }
  });
}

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
    if (it != dict->end()) name = it->second;
  }
  label->text = name;
}

}  // namespace twofold
