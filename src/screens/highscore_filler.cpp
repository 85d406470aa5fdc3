/*
 * Fills up to ten text lines with the stored scores and refills them in update() whenever the
 * store's revision differs from the one last shown.
 */
#include "screens/highscore_filler.h"

#include <string>

#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

void HighscoreFiller::update() {
  if (engine().prefs().revision() != shownRevision_) Init();
}

void HighscoreFiller::Init() {
  engine().prefs().share(PrefKey::Highscore);
  // Read after share(), so a revision that call may move does not cause another refill on the next
  // update.
  shownRevision_ = engine().prefs().revision();
  for (int i = 0; i < 10 && i < static_cast<int>(Highscores.size()); ++i) {
    Text* line = Highscores[i] ? Highscores[i]->getComponent<Text>() : nullptr;
    if (!line) continue;
    int score = engine().prefs().getInt(PrefKey::HighscoreAt(i), 0);
    line->text = fill(trn("{rank}. {score} Points", "{rank}. {score} Points", score),
                      {{"rank", std::to_string(i + 1)}, {"score", lang::shownNumber(score)}});
  }
}

}  // namespace twofold
