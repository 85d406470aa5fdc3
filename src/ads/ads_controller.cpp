/*
 * Passes the game's requests for ads to the Advertising service and reacts to what the service
 * reports back. awake claims the single instance, registers the listener and initialises the SDK
 * with the ids set by the scene. After that, the Show methods send requests out and the OnAds
 * callbacks bring results in, ending in onAdWatched when an ad was finished.
 */
#include "ads/ads_controller.h"

#include "platform/engine.h"

namespace twofold {

Ref<AdsController> AdsController::_instance;

AdsController* AdsController::instance(Engine& engine) { return findInstance(engine, _instance); }

AdsController::AdsController()
    : gameId("4172093"),
      AppTestId("ca-app-pub-3940256099942544~3347511713"),
      BannerTestId("ca-app-pub-3940256099942544/6300978111"),
      InterstitialTestId("ca-app-pub-3940256099942544/1033173712"),
      RewardTestId("ca-app-pub-3940256099942544/5224354917") {
  (void)userTestAds;
  (void)fullScreenAdsShowing;
}

Advertising& AdsController::sdk() const { return engine().service<Advertising>(); }

void AdsController::awake() {
  world().dontDestroyOnLoad(gameObject());
  InitInstance();
  // Also on a copy that is about to go: the SDK holds listeners weakly, so it is never called.
  InitAds();
}

void AdsController::InitInstance() {
  // A failed claim means another controller already holds the place, so this object is the one
  // removed.
  if (!claimInstance(engine(), _instance, *this)) world().destroy(gameObject());
}

void AdsController::InitAds() {
  if (_adsInited) return;
  // Registered before initialising, so a callback made during initialisation finds the listener in
  // place.
  sdk().addListener(*this);
  sdk().initialize(AppId, testMode);
}

bool AdsController::isRewardLoaded() const { return sdk().isReady(RewardId); }

void AdsController::ShowInterstitial() { sdk().show(InterstitialId); }

void AdsController::ShowReward() {
  // Does nothing when no rewarded ad is ready; isRewardLoaded lets a caller ask first.
  if (sdk().isReady(RewardId)) sdk().show(RewardId);
}

void AdsController::ShowBanner() {
  sdk().setBannerPosition(BannerPosition::BottomCenter);
  sdk().showBanner(BannerId);
}

void AdsController::OnAdsReady(const std::string& placementId) {
  // The banner shows itself as soon as it is ready, while other placements wait for a Show call.
  if (placementId == BannerId) ShowBanner();
}

void AdsController::OnAdsDidError(const std::string&) {}

void AdsController::OnAdsDidStart(const std::string&) {}

// Any placement watched to the end continues the game, the interstitial as well.
void AdsController::OnAdsDidFinish(const std::string&, ShowResult result) {
  switch (result) {
    case ShowResult::Failed: engine().log().warning("The ad did not finish due to an error."); break;
    case ShowResult::Finished:
      // Calling an empty std::function throws, so an unset callback is passed over. A failed or
      // skipped ad never gets here.
      if (onAdWatched) onAdWatched();
      break;
    case ShowResult::Skipped: break;
  }
}

void AdsController::OnNetworkInit() { _adsInited = true; }

Routine AdsController::WaitNetworkInit() {
  // Suspends the routine for two seconds without blocking, then marks the network as ready, after
  // which InitAds returns early.
  co_await waitSeconds(2.0f);
  _adsInited = true;
}

Routine AdsController::ShowBannerAfter() {
  co_await waitSeconds(2.0f);
  ShowBanner();
}

}  // namespace twofold
