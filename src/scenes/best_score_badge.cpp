#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "screens/best_score_display.h"
#include "screens/ui_kit.h"

namespace twofold {

void buildBestScore(Engine& engine, GameObject& scoreBadge, GameObject& gameOverCard) {
  using namespace ui_kit;
  Resources& res = engine.resources();

  // Just outside the badge's left edge, at its height, so it reads as part of the same row.
  GameObject& tag = element(engine, "BestScoreTag", scoreBadge, {0.0f, 0.5f}, {-122.0f, 0.0f}, {220.0f, 150.0f});
  image(tag, res.loadSprite("UI/button"), kBadge, false);
  Text& value =
      label(engine, "BestScoreText", tag, {0.5f, 0.5f}, {0.0f, 4.0f}, {206.0f, 120.0f}, "Best\n0", 34.0f, kWhite);

  // A ribbon across the top edge of the game-over card.
  GameObject& ribbon = element(engine, "NewBestRibbon", gameOverCard, {0.5f, 1.0f}, {0.0f, 0.0f}, {600.0f, 120.0f});
  image(ribbon, res.loadSprite("UI/button"), kAccent, false);
  label(engine, "NewBestText", ribbon, {0.5f, 0.5f}, {0.0f, 4.0f}, {540.0f, 90.0f}, "New best score!", 56.0f, kWhite);
  ribbon.setActive(false);

  auto& display = tag.addComponent<BestScoreDisplay>();
  display.bestLabel = &value;
  display.newBestLine = &ribbon;
  display.bestColor = kWhite;
  display.passedColor = {1.0f, 0.82f, 0.40f, 1.0f};
}

}  // namespace twofold
