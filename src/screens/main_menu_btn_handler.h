#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

class Engine;

// The start screen: shows one of its three overlays (how-to, skin chooser, high scores) or
// none, and opens the options, the menu or the game. Back/escape is the Menu scene's input rule.
class mainMenuBtnHandler : public Component {
 public:
  int currentSkin = 0;
  int bannerSizeHeight = 0;     // not read
  int GridSizeIndex = 0;        // not read
  std::string CurrentSkinName;  // not read
  Ref<GameObject> howToCanvas;
  Ref<GameObject> SkinsChooserCanvas;
  Ref<GameObject> HighscoreCanvas;

  static mainMenuBtnHandler* instance(Engine& engine);

  void onAppShown(bool shown) override { OnHideApp(shown); }

  void ShowHowTo();
  void OpenNewGame();
  void OpenHighscores();
  void BackToStartScreen();
  void HowToBackBtn();
  void OpenOptions();
  void OpenMenu();
  void OnBackBtnInHighscorePressed();
  void OpenGameScene();
  void OnSkinBtnPressed(int index);
  void APICallback() {}
  void OnHideApp(bool isGameShown);

 private:
  void showOverlays(bool howTo, bool skins, bool highscores);
  static Ref<mainMenuBtnHandler> _instance;
};

}  // namespace twofold
