/*
 * Runs the in-game menu and the choices after a game over. start() connects the buttons to
 * restarting, leaving for the menu and asking for a rewarded ad, then sets whether the reward
 * button can be pressed. ReturnGameForReward only asks for the ad; the continue itself is
 * ContinueGameRewarded, which acts on the board. Hiding the app stops scaled game time and showing
 * it lets time run again.
 */
#include "screens/game_menu_controller.h"

#include <stdexcept>

#include "access/board_words.h"
#include "ads/ads_controller.h"
#include "board/board_resume.h"
#include "board/main.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

Ref<GameMenuController> GameMenuController::_instance;

GameMenuController* GameMenuController::instance(Engine& engine) { return findInstance(engine, _instance); }

void GameMenuController::start() { InitButtons(); }

void GameMenuController::InitButtons() {
  auto wire = [](const Ref<Button>& button, ClickEvent::Listener listener) {
    // A scene may leave out any of these buttons: the missing one is skipped and the rest still
    // get their listeners.
    if (!button) return;
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(listener));
  };
  wire(restartButtonMain, [this] { OpenGameScene(); });
  wire(restartButtonPanel, [this] { OpenGameScene(); });
  wire(mainMenuButtonMain, [this] { OpenMenu(); });
  wire(mainMenuButtonPanel, [this] { OpenMenu(); });
  wire(rewardButtonPanel, [this] { ReturnGameForReward(); });
  CheckRewardButton();
}

// The answer is taken once per call: an ad that loads later enables the button only when this runs
// again.
void GameMenuController::CheckRewardButton() {
  // Without an ad controller (the game started without the menu) no reward can ever come.
  AdsController* ads = AdsController::instance(engine());
  if (rewardButtonPanel) rewardButtonPanel->interactable = ads && ads->isRewardLoaded();
}

void GameMenuController::InGameMenuBtnPressed() {
  if (menuPanel) menuPanel->setActive(true);
  BoardWords::sayMenu(engine(), true);
}

void GameMenuController::InGameBackBtnPressed() {
  if (menuPanel) menuPanel->setActive(false);
  BoardWords::sayMenu(engine(), false);
}

void GameMenuController::OpenMenu() { engine().loadScene("Menu"); }

void GameMenuController::OpenGameScene() {
  // Restart means a new game: the one in progress is not brought back.
  BoardResume::forgetStoredGame(engine());
  engine().resources().unloadUnused();
  engine().loadScene("Game");
}

void GameMenuController::ReturnGameForReward() {
  if (AdsController* ads = AdsController::instance(engine())) ads->ShowReward();
}

// Two separate tries, each looking the board up anew: whatever the tile removal throws,
// GameOverReturn is still attempted, and no exception reaches the caller.
void GameMenuController::ContinueGameRewarded() {
  try {
    Main* main = Main::instance(engine());
    if (!main) throw std::runtime_error("no board");
    main->TryRemoveRandomTiles(4);
  } catch (...) {
  }
  try {
    Main* main = Main::instance(engine());
    if (!main) throw std::runtime_error("no board");
    main->GameOverReturn();
  } catch (...) {
  }
}

void GameMenuController::onAppShown(bool shown) { OnHideApp(shown); }

void GameMenuController::OnHideApp(bool isGameShown) { world().time().timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace twofold
