/*
 * Shows and hides the how-to panel by moving it between the origin and x = -1500 instead of
 * deactivating it, and holds the time scale at 0 while the app is hidden.
 */
#include "screens/options_handler.h"

#include "platform/engine.h"

namespace twofold {

void OptionsHandler::OnBackBtnPressed() { engine().loadScene("menu"); }

void OptionsHandler::OnHowToBtnPressed() {
  if (HowToPanel) HowToPanel->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
}

void OptionsHandler::OnBackToOptionsBtnPressed() {
  if (HowToPanel) HowToPanel->transform().setLocalPosition({kPanelHiddenX, 0.0f, 0.0f});
}

void OptionsHandler::OnHideApp(bool isGameShown) { engine().time().timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace twofold
