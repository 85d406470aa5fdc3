#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "screens/best_score_display.h"
#include "screens/landscape.h"
#include "screens/ui_kit.h"

namespace twofold {

BestScoreDisplay& buildBestScoreTag(Engine& engine, GameObject& canvas) {
  using namespace ui_kit;
  Resources& res = engine.resources();

  // The mirror of the menu button across the score badge; in landscape a row of the column under
  // the skin name. The caption and the number are lines of their own, each on the badge colour.
  GameObject& tag = element(engine, "BestScoreTag", canvas, {0.0f, 1.0f}, {115.0f, -200.0f}, {190.0f, 150.0f});
  image(tag, res.loadSprite("UI/button"), kBadge, false);
  Text& caption =
      label(engine, "BestScoreCaption", tag, {0.5f, 1.0f}, {0.0f, -40.0f}, {180.0f, 48.0f}, tr("Best"), 32.0f, kWhite);
  Text& value = label(engine, "BestScoreText", tag, {0.5f, 0.0f}, {0.0f, 50.0f}, {180.0f, 66.0f}, "0", 40.0f, kWhite);
  value.singleLine = true;
  // In landscape a row of the column under the skin name, wide enough that no line wraps.
  auto& column = tag.addComponent<LandscapeZoom>();
  column.anchor = {0.0f, 1.0f};
  column.position = {kGameColumn * 0.5f - 150.0f, -740.0f};  // the menu button at its right
  column.size = {420.0f, 150.0f};
  column.zoom = 2.0f;
  column.sizes = {{&caption.gameObject(), {380.0f, 48.0f}}, {&value.gameObject(), {380.0f, 66.0f}}};
  auto& display = tag.addComponent<BestScoreDisplay>();
  display.caption = &caption;
  display.bestLabel = &value;
  display.bestColor = kWhite;
  display.passedColor = kGold;
  return display;
}

void buildNewBestRibbon(Engine& engine, GameObject& gameOverCard, BestScoreDisplay& display) {
  using namespace ui_kit;
  Resources& res = engine.resources();

  // A gold band across the card's top edge, above the title: a headline, not a button, and no
  // hole in the card when it is not there.
  GameObject& ribbon = element(engine, "NewBestRibbon", gameOverCard, {0.5f, 1.0f}, {0.0f, 0.0f}, {560.0f, 100.0f});
  image(ribbon, res.loadSprite("UI/button"), kGold, false);
  GameObject& trophy = element(engine, "NewBestTrophy", ribbon, {0.0f, 0.5f}, {70.0f, 4.0f}, {56.0f, 56.0f});
  image(trophy, res.loadSprite("UI/icon_trophy"), kInk, false).preserveAspect = true;
  label(engine, "NewBestText", ribbon, {0.5f, 0.5f}, {30.0f, 4.0f}, {420.0f, 80.0f}, tr("New best score!"), 48.0f,
        kInk);
  ribbon.setActive(false);
  display.newBestLine = &ribbon;
  // At the card's foot: the score is of this board's size, and so is the best it is held against.
  display.sizeLabel = &label(engine, "GameOverBoardSize", gameOverCard, {0.5f, 0.5f}, {0.0f, -445.0f}, {700.0f, 70.0f},
                             "", 44.0f, kSoftInk);
}

}  // namespace twofold
