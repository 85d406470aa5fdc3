/*
 * Wires the menu's buttons when the object awakes and turns their clicks into stored settings. A
 * size button saves its number, 0 to 2, and redraws the highlight; a mode button saves 0 or 1 and
 * then opens the scene. Nothing is handed to the "Game" scene directly: what was picked is in the
 * store before loadScene is called.
 */
#include "screens/game_controller.h"

#include <stdexcept>

#include "persistence/config_loader.h"
#include "persistence/pref_keys.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/spoken_name.h"
#include "platform/ui/widgets.h"

namespace twofold {

using Setting = SaveManager::SaveParameters;

void GameController::awake() {
  world().dontDestroyOnLoad(gameObject());
  InitButtons();
}

void GameController::InitButtons() {
  try {
    Ref<GameController> self(this);
    // A null button throws, which ends InitButtons in its catch: the buttons after it stay unwired
    // and the stored size is not applied.
    auto wire = [&](const Ref<Button>& button, void (GameController::*handler)()) {
      if (!button) throw std::logic_error("a menu button is not wired");
      // Old listeners go first, so wiring a button again does not run its handler twice per click.
      button->onClick.removeAllListeners();
      button->onClick.addListener([self, handler] {
        if (self) (self.get()->*handler)();
      });
    };
    wire(PlayClassicBtn, &GameController::PlayClassicMode);
    wire(PlayBonusBtn, &GameController::PlayBonusMode);
    wire(SetSmallBtn, &GameController::SetSmallSize);
    wire(SetMediumBtn, &GameController::SetMediumSize);
    wire(SetBigBtn, &GameController::SetBigSize);
    smallBtnImage = SetSmallBtn->getComponent<Image>();
    mediumBtnImage = SetMediumBtn->getComponent<Image>();
    bigBtnImage = SetBigBtn->getComponent<Image>();
    // Last, because the setters it calls highlight the three images fetched above and throw
    // without them.
    SetSizeAtStart();
  } catch (const std::exception& e) {
    engine().log().error(std::string("GameController.InitButtons: ") + e.what());
  }
}

// Goes through the setters, so the value read is also written back: a stored 7 takes the default
// branch and becomes 0.
void GameController::SetSizeAtStart() {
  switch (SaveManager::Load(engine(), Setting::GameSize)) {
    case 1: SetMediumSize(); break;
    case 2: SetBigSize(); break;
    default: SetSmallSize(); break;
  }
}

void GameController::highlight(int chosen) {
  const Ref<Image>* images[] = {&smallBtnImage, &mediumBtnImage, &bigBtnImage};
  for (int i = 0; i < 3; ++i) {
    if (!*images[i]) throw std::logic_error("a size button has no image");
    (*images[i])->color = glm::vec4(1.0f, 1.0f, 1.0f, i == chosen ? 1.0f : 0.5f);
    // The ear cannot see the faded ones: the chosen size says so.
    GameObject& go = (*images[i])->gameObject();
    SpokenName* name = go.getComponent<SpokenName>();
    if (!name) name = &go.addComponent<SpokenName>();
    name->state = i == chosen ? tr("chosen") : "";
  }
}

void GameController::SetSmallSize() {
  SaveManager::Save(engine(), Setting::GameSize, 0);
  highlight(0);
}

void GameController::SetMediumSize() {
  SaveManager::Save(engine(), Setting::GameSize, 1);
  highlight(1);
}

void GameController::SetBigSize() {
  SaveManager::Save(engine(), Setting::GameSize, 2);
  highlight(2);
}

void GameController::PlayClassicMode() {
  engine().log().info("!!! PlayClassicMode");
  SaveManager::Save(engine(), Setting::CurrentGameMode, 0);
  OpenGameScene(engine());
}

void GameController::PlayBonusMode() {
  SaveManager::Save(engine(), Setting::CurrentGameMode, 1);
  OpenGameScene(engine());
}

// index counts from 1 while the stored skin counts from 0: button 3 looks up and saves skin 2.
void GameController::OnSkinBtnPressed(Engine& engine, int index) {
  int skin = index - 1;
  std::string name = ConfigLoader::lookUpLoaded(engine, ConfigLoader::skinNameArray + std::to_string(skin));
  engine.prefs().setString(PrefKey::CurrentSkinName, name);
  engine.prefs().setInt(PrefKey::currentSkin, skin);
  OpenGameScene(engine);
}

void GameController::OpenGameScene(Engine& engine) {
  engine.log().info("!!! OpenGameScene");
  engine.resources().unloadUnused();
  engine.loadScene("Game");
}

void GameController::OpenMenu() { engine().loadScene("Menu"); }

}  // namespace twofold
