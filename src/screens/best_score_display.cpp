#include "screens/best_score_display.h"

#include <string>

#include "board/main.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

void BestScoreDisplay::start() {
  // The board has loaded its table by now; slot 0 is the best of every game before this one.
  Main* main = Main::instance(engine());
  bestBefore_ = main ? main->highscores()[0] : engine().prefs().getInt(PrefKey::HighscoreAt(0), 0);
  show(main ? main->getScore() : 0, main && main->gameOver());
}

void BestScoreDisplay::update() {
  Main* main = Main::instance(engine());
  if (!main) return;
  // Only a change of score or of game over touches the labels.
  if (main->getScore() != shownScore_ || main->gameOver() != shownOver_) show(main->getScore(), main->gameOver());
}

void BestScoreDisplay::show(int score, bool over) {
  shownScore_ = score;
  shownOver_ = over;
  const bool passed = score > bestBefore_;
  const glm::vec4 color = passed ? passedColor : bestColor;
  if (caption) {
    caption->text = passed ? "New best" : "Best";
    caption->color = color;
  }
  if (bestLabel) {
    bestLabel->text = std::to_string(passed ? score : bestBefore_);
    bestLabel->color = color;
  }
  if (newBestLine) newBestLine->setActive(over && passed);
}

}  // namespace twofold
