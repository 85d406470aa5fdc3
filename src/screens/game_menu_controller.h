#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Button;
class Engine;

// The in-game menu and the game-over panel: restart, main menu, and the continue after a
// rewarded advertisement. The board shows its game-over panel through it.
class GameMenuController : public Component {
 public:
  Ref<GameObject> menuPanel;
  Ref<GameObject> gameOverPanel;
  Ref<Button> restartButtonMain;
  Ref<Button> mainMenuButtonMain;
  Ref<Button> restartButtonPanel;
  Ref<Button> rewardButtonPanel;
  Ref<Button> mainMenuButtonPanel;

  static GameMenuController* instance(Engine& engine);

  void start() override;
  void onAppShown(bool shown) override;

  void CheckRewardButton();
  void InGameMenuBtnPressed();
  void InGameBackBtnPressed();
  void OpenMenu();
  void OpenGameScene();
  void ReturnGameForReward();
  void ContinueGameRewarded();

 private:
  void InitButtons();
  void OnHideApp(bool isGameShown);

  static Ref<GameMenuController> _instance;
};

}  // namespace twofold
