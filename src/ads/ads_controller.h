#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/core/component.h"

namespace twofold {

class Text;

// Talks to the advertising SDK: banner, interstitial after a game over, rewarded continue.
// Kept across scene loads as a single instance; later copies remove themselves.
class AdsController : public Component {
 public:
  // Set by the scene.
  bool testMode = false;
  std::string AppId;
  std::string BannerId;
  std::string InterstitialId;
  std::string RewardId;
  Ref<Text> OnScreenInfo;

  // The single live controller; empty when none was created (the game started without the menu).
  static Ref<AdsController> _instance;

  bool isRewardLoaded() const;
  void ShowInterstitial();
  void ShowReward();
  void ShowBanner();

  void awake() override;
};

}  // namespace twofold
