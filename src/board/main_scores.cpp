#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "board/main.h"
#include "board/plate.h"
#include "persistence/pref_keys.h"
#include "persistence/stored_name.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"

namespace twofold {

namespace {
std::string key(int i) { return PrefKey::HighscoreAt(i); }

std::string vec3Text(glm::vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

void sortDescending(std::array<int, 11>& table) {
  for (int i = 0; i < 10; ++i)
    for (int j = i + 1; j <= 10; ++j)
      if (table[i] < table[j]) std::swap(table[i], table[j]);
}
}  // namespace

void Main::CheckScores() {
  PrefStore& prefs = engine().prefs();
  // The table is shared with every other game on this data folder.
  prefs.share(PrefKey::Highscore);
  if (!prefs.hasKey(PrefKey::HighscoreAt(1))) {
    HighscoreArray.fill(0);
    // Decided again inside the write, so a table another game stored meanwhile is not zeroed.
    prefs.update([](PrefStore& p) {
      if (p.hasKey(PrefKey::HighscoreAt(1))) return;
      for (int i = 0; i <= 10; ++i) p.setInt(key(i), 0);
    });
  } else {
    for (int i = 0; i <= 9; ++i) HighscoreArray[i] = prefs.getInt(key(i), 0);
  }
  scoresRevision_ = prefs.revision();
  setLabel(SkinNameOnSceneText, shownName(tr(prefs.getString(PrefKey::CurrentSkinName, "").c_str())));
  setLabel(ScoreOnSceneText,
           fill(trn("{score} Points", "{score} Points", Score), {{"score", lang::shownNumber(Score)}}));
}

void Main::SortHighScoreArray() {
  HighscoreArray[10] = engine().prefs().getInt(PrefKey::CurrentScore, 0);
  sortDescending(HighscoreArray);
}

void Main::HighscoreSaver() {
  PrefStore& prefs = engine().prefs();
  // Not the table this game read at its start: the stored one, read inside the write, gets this
  // score inserted, so two games finishing at once keep each other's scores.
  const int entered = prefs.getInt(PrefKey::CurrentScore, 0);
  prefs.update([entered](PrefStore& p) {
    std::array<int, 11> table{};
    for (int i = 0; i <= 9; ++i) table[i] = p.getInt(key(i), 0);
    table[10] = entered;
    sortDescending(table);
    for (int i = 0; i <= 10; ++i) p.setInt(key(i), table[i]);
  });
  // A finished game's entry is what a player misses most: its commit goes to the disk itself.
  prefs.requestDurableCommit();
  for (int i = 0; i <= 10; ++i) HighscoreArray[i] = prefs.getInt(key(i), 0);
}

void Main::refreshScoresIfChanged() {
  PrefStore& prefs = engine().prefs();
  if (prefs.revision() == scoresRevision_) return;
  scoresRevision_ = prefs.revision();
  for (int i = 0; i <= 9; ++i) HighscoreArray[i] = prefs.getInt(key(i), 0);
}

void Main::SaveScore() { engine().prefs().setInt(PrefKey::CurrentScore, Score); }

std::string Main::printList() {
  std::string out;
  for (int y = 3; y >= 0; --y) {
    std::string line;
    for (int x = 0; x <= 3; ++x) {
      GameObject* cell = tileAt(x, y);
      Plate* plate = plateAt(x, y);
      line += vec3Text(cell->transform().position()) + ", " + std::to_string(plate->number) + ">" +
              vec3Text(plate->goalPos) + " | ";
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace twofold
