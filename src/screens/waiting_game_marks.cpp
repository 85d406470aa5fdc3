#include "screens/waiting_game_marks.h"

#include <optional>
#include <string>

#include "board/saved_game.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

void WaitingGameMarks::start() {
  PrefStore& prefs = engine().prefs();
  for (size_t i = 0; i < kSides.size(); ++i) {
    const std::string key = PrefKey::ResumeBoardOf(kSides[i]);
    std::optional<SavedGame> game;
    if (prefs.hasKey(key)) {
      std::string why;
      // Only a record the board would take back is a waiting game; the board checks the
      // numbers against its skin's pictures, a mark needs no more than a sane record.
      game = SavedGame::fromText(prefs.getString(key), kSides[i], 1 << 30, why);
    }
    if (scores[i] && game) scores[i]->text = fill(tr("Saved: {score}"), {{"score", lang::shownNumber(game->score)}});
    if (marks[i]) marks[i]->setActive(game.has_value());
  }
}

}  // namespace twofold
