#pragma once
#include <functional>
#include <string>

#include "platform/ads/advertising.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace twofold {

class Engine;
class Text;

// Talks to the advertising SDK: banner, interstitial after a game over, rewarded continue.
// Kept across scene loads as a single instance; later copies remove themselves.
class AdsController : public Component, public AdsListener {
 private:
  bool userTestAds = false;

 public:
  // Set by the scene.
  bool testMode = false;

 private:
  std::string gameId;

 public:
  // Set by the scene.
  std::string AppId;
  std::string BannerId;
  std::string InterstitialId;
  std::string RewardId;

 private:
  std::string AppTestId;
  std::string BannerTestId;
  std::string InterstitialTestId;
  std::string RewardTestId;

 public:
  Ref<Text> OnScreenInfo;
  // Wired by the game scene: an advertisement watched to the end continues that scene's game.
  // The controller outlives the scene; the callback then finds nothing to continue.
  std::function<void()> onAdWatched;

  AdsController();

  // The engine's live controller; null when none was created (the game started without the menu).
  static AdsController* instance(Engine& engine);

  bool isRewardLoaded() const;
  void ShowInterstitial();
  void ShowReward();
  void ShowBanner();

  void awake() override;

  // The SDK's listener.
  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

  // Kept for a network whose initialisation reports back; nothing starts them today.
  void OnNetworkInit();
  Routine WaitNetworkInit();
  Routine ShowBannerAfter();

 private:
  void InitInstance();
  void InitAds();
  Advertising& sdk() const;

  bool _adsInited = false;
  bool fullScreenAdsShowing = false;

  // Behind `instance`; read only through the engine (tests run two games side by side).
  static Ref<AdsController> _instance;
};

}  // namespace twofold
