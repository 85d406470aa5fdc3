#include "screens/best_score_display.h"

#include <string>

#include "board/main.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

void BestScoreDisplay::start() {
  // An 8x8 score dwarfs every 4x4 game, so each size keeps its own best beside the shared table.
  Main* main = Main::instance(engine());
  side_ = main ? main->tileCount() : 4;
  PrefStore& prefs = engine().prefs();
  const std::string key = PrefKey::BestOfSideKey(side_);
  hasBest_ = prefs.hasKey(key);
  bestBefore_ = hasBest_ ? prefs.getInt(key) : 0;
  if (sizeLabel) sizeLabel->text = fill(tr("{side} x {side} board"), {{"side", std::to_string(side_)}});
  const bool over = main && main->gameOver();
  shownOver_ = over;  // a game that was over before this screen was already kept
  show(main ? main->getScore() : 0, over);
}

void BestScoreDisplay::update() {
  Main* main = Main::instance(engine());
  if (!main) return;
  // Only a change of score or of game over touches the labels.
  if (main->getScore() != shownScore_ || main->gameOver() != shownOver_) show(main->getScore(), main->gameOver());
}

void BestScoreDisplay::keepBest(int score) {
  PrefStore& prefs = engine().prefs();
  const std::string key = PrefKey::BestOfSideKey(side_);
  if (prefs.hasKey(key) && prefs.getInt(key) >= score) return;
  prefs.setInt(key, score);
  prefs.flush();
}

void BestScoreDisplay::show(int score, bool over) {
  if (over && !shownOver_) keepBest(score);
  shownScore_ = score;
  shownOver_ = over;
  const bool passed = hasBest_ && score > bestBefore_;
  const glm::vec4 color = passed ? passedColor : bestColor;
  if (caption) {
    caption->text = passed ? tr("New best") : tr("Best");
    caption->color = color;
  }
  if (bestLabel) {
    bestLabel->text = hasBest_ ? lang::shownNumber(passed ? score : bestBefore_) : "-";
    bestLabel->color = color;
  }
  if (newBestLine) newBestLine->setActive(over && passed);
}

}  // namespace twofold
