#include "ads/ads_controller.h"

// Placeholder until the advertising SDK lands: nothing is ever ready, nothing is shown.
namespace twofold {

Ref<AdsController> AdsController::_instance;

bool AdsController::isRewardLoaded() const { return false; }
void AdsController::ShowInterstitial() {}
void AdsController::ShowReward() {}
void AdsController::ShowBanner() {}
void AdsController::awake() {}

}  // namespace twofold
