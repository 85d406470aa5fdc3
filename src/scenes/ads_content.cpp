#include "scenes/ads_content.h"

#include "ads/ads_controller.h"
#include "platform/engine.h"

namespace twofold {

// The published test identifiers: the only game our test network serves, so the build never
// asks for live advertisements. OnScreenInfo stays unset: the controller never writes it.
void addAdsController(Engine& engine) {
  GameObject& go = engine.world().createObject("AdsController");
  auto& ads = go.addComponent<AdsController>();
  ads.AppId = "ca-app-pub-3940256099942544~3347511713";
  ads.BannerId = "ca-app-pub-3940256099942544/6300978111";
  ads.InterstitialId = "ca-app-pub-3940256099942544/1033173712";
  ads.RewardId = "ca-app-pub-3940256099942544/5224354917";
  ads.testMode = true;
}

}  // namespace twofold
