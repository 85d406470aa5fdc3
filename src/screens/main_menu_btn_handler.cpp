/*
 * Switches the start screen's overlays and leaves for other scenes. Overlays open through
 * showOverlays(), which sets all three at once so that at most one is left open; the other buttons
 * load a scene by name. Picking a skin stores it first, then opens "Game".
 */
#include "screens/main_menu_btn_handler.h"

#include "persistence/config_loader.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"

namespace twofold {

Ref<mainMenuBtnHandler> mainMenuBtnHandler::_instance;

mainMenuBtnHandler* mainMenuBtnHandler::instance(Engine& engine) { return findInstance(engine, _instance); }

void mainMenuBtnHandler::showOverlays(bool howTo, bool skins, bool highscores) {
  if (howToCanvas) howToCanvas->setActive(howTo);
  if (SkinsChooserCanvas) SkinsChooserCanvas->setActive(skins);
  if (HighscoreCanvas) HighscoreCanvas->setActive(highscores);
}

void mainMenuBtnHandler::ShowHowTo() { showOverlays(true, false, false); }
void mainMenuBtnHandler::OpenNewGame() { showOverlays(false, true, false); }
void mainMenuBtnHandler::OpenHighscores() { showOverlays(false, false, true); }
void mainMenuBtnHandler::BackToStartScreen() { showOverlays(false, false, false); }

// Closes only this canvas and leaves the other two as they are, unlike BackToStartScreen().
void mainMenuBtnHandler::HowToBackBtn() {
  if (howToCanvas) howToCanvas->setActive(false);
}

void mainMenuBtnHandler::OpenOptions() { engine().loadScene("OptionsScene"); }
void mainMenuBtnHandler::OpenMenu() { engine().loadScene("Menu"); }
void mainMenuBtnHandler::OnBackBtnInHighscorePressed() { engine().loadScene("Menu"); }

void mainMenuBtnHandler::OpenGameScene() {
  engine().resources().unloadUnused();
  engine().loadScene("Game");
}

// index counts from 1: button 1 stores skin 0 and the name looked up under skinNameArray followed
// by 0.
void mainMenuBtnHandler::OnSkinBtnPressed(int index) {
  currentSkin = index - 1;
  std::string name = ConfigLoader::lookUpLoaded(engine(), ConfigLoader::skinNameArray + std::to_string(index - 1));
  engine().prefs().setString(PrefKey::CurrentSkinName, name);
  engine().prefs().setInt(PrefKey::currentSkin, index - 1);
  OpenGameScene();
}

// A scale of 0 holds scaled game time while the app is hidden.
void mainMenuBtnHandler::OnHideApp(bool isGameShown) { engine().time().timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace twofold
