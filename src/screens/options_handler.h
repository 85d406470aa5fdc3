#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace twofold {

// The options screen: slides its how-to panel in and out, and goes back to the menu.
class OptionsHandler : public Component {
 public:
  static constexpr float kPanelHiddenX = -1500.0f;

  Ref<GameObject> FBLoginText;  // not read
  Ref<GameObject> HowToPanel;

  void onAppShown(bool shown) override { OnHideApp(shown); }

  void OnBackBtnPressed();
  void OnHowToBtnPressed();
  void OnBackToOptionsBtnPressed();
  void OnHideApp(bool isGameShown);
};

}  // namespace twofold
