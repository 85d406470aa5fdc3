#include "scenes/game_links.h"

#include "ads/ads_controller.h"
#include "board/main.h"
#include "platform/engine.h"
#include "screens/game_menu_controller.h"

namespace twofold {

void linkGameScene(Engine& engine, Main& main, GameMenuController* menu) {
  const Ref<GameMenuController> menuRef(menu);
  main.showGameOverPanel = [menuRef](bool shown) {
    if (GameMenuController* m = menuRef.get())
      if (m->gameOverPanel) m->gameOverPanel->setActive(shown);
  };
  // The controller is looked up when the advertisement is due: it lives in the Menu and is
  // missing when the game started without it.
  main.showInterstitialAd = [&engine] {
    if (AdsController* ads = AdsController::instance(engine)) ads->ShowInterstitial();
  };
  // The controller outlives this scene; once the scene is gone the reference reads empty.
  if (!menu) return;
  if (AdsController* ads = AdsController::instance(engine))
    ads->onAdWatched = [menuRef] {
      if (GameMenuController* m = menuRef.get()) m->ContinueGameRewarded();
    };
}

}  // namespace twofold
