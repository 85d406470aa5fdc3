/*
 * Reads the remembered tile count when the screen starts, and on the button press takes the typed
 * count if it parses, or else the count held since the start. The chosen count is stored and
 * flushed before the next scene is loaded, and travels there in the argument table.
 */
#include "screens/main_starter.h"

#include <stdexcept>

#include "persistence/decimal.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "screens/scene_manager.h"

namespace twofold {

void MainStarter::start() {
  tileCount = engine().prefs().getInt(PrefKey::tilecount, 0);
  if (tileCount != 0) {
    if (LastTileCount) LastTileCount->text = std::to_string(tileCount);
  } else {
    tileCount = 4;
  }
}

bool MainStarter::isValidInput(const std::string& input) {
  int value = 0;
  return !input.empty() && parseInt32(input, value);
}

void MainStarter::buttonPressed() {
  GameObject* canvas = world().findWithTag("Canvas");
  Transform* field = canvas ? canvas->transform().find("InputField") : nullptr;
  Transform* label = field ? field->find("Text") : nullptr;
  Text* text = label ? label->gameObject().getComponent<Text>() : nullptr;
  if (!text) throw std::logic_error("the entry screen has no Canvas/InputField/Text");
  const std::string entry = text->text;

  // The count goes under key 1 as an int inside std::any, so whoever reads it has to cast to int
  // exactly.
  auto table = std::make_shared<SceneManager::Arguments>();
  int count = tileCount;
  // The entry is parsed into `count` only after it has passed the check, so a rejected one leaves
  // the fallback untouched.
  if (isValidInput(entry)) parseInt32(entry, count);
  (*table)[1] = count;
  engine().prefs().setInt(PrefKey::tilecount, count);
  engine().prefs().flush();
  SceneManager::LoadScene(engine(), "MainScene", table);
}

}  // namespace twofold
