#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Button;
class Engine;
class Image;

// The mode and size menu: stores the board size and the mode, highlights the chosen size and
// opens "Game". Skin buttons come here too, with their 1-based number.
class GameController : public Component {
 public:
  bool useLoadingScreen = false;  // not read
  Ref<Button> PlayClassicBtn;
  Ref<Button> PlayBonusBtn;
  Ref<Button> SetSmallBtn;
  Ref<Button> SetMediumBtn;
  Ref<Button> SetBigBtn;

  inline static std::string CurrentSkinName;  // not read
  inline static int currentSkin = 0;          // not read

  void awake() override;

  static void OnSkinBtnPressed(Engine& engine, int index);
  static void OpenGameScene(Engine& engine);
  void OpenMenu();

  const Ref<Image>& smallImage() const { return smallBtnImage; }
  const Ref<Image>& mediumImage() const { return mediumBtnImage; }
  const Ref<Image>& bigImage() const { return bigBtnImage; }

 private:
  void InitButtons();
  void SetSizeAtStart();
  void SetSmallSize();
  void SetMediumSize();
  void SetBigSize();
  void PlayClassicMode();
  void PlayBonusMode();
  void highlight(int chosen);

  Ref<Image> smallBtnImage;
  Ref<Image> mediumBtnImage;
  Ref<Image> bigBtnImage;
};

}  // namespace twofold
