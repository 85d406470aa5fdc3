#include <cstdio>
#include <string>
#include <utility>

#include "board/main.h"
#include "board/plate.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"

namespace twofold {

namespace {
std::string key(int i) { return PrefKey::HighscoreAt(i); }

std::string vec3Text(glm::vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

void Main::CheckScores() {
  PrefStore& prefs = engine().prefs();
  if (!prefs.hasKey(PrefKey::HighscoreAt(1))) {
    for (int i = 0; i <= 10; ++i) {
      HighscoreArray[i] = 0;
      prefs.setInt(key(i), 0);
    }
  } else {
    for (int i = 0; i <= 9; ++i) HighscoreArray[i] = prefs.getInt(key(i), 0);
  }
  setLabel(SkinNameOnSceneText, prefs.getString(PrefKey::CurrentSkinName, ""));
  setLabel(ScoreOnSceneText, std::to_string(Score) + " Points");
}

void Main::SortHighScoreArray() {
  HighscoreArray[10] = engine().prefs().getInt(PrefKey::CurrentScore, 0);
  for (int i = 0; i < 10; ++i)
    for (int j = i + 1; j <= 10; ++j)
      if (HighscoreArray[i] < HighscoreArray[j]) std::swap(HighscoreArray[i], HighscoreArray[j]);
}

void Main::HighscoreSaver() {
  PrefStore& prefs = engine().prefs();
  for (int i = 0; i <= 10; ++i) prefs.setInt(key(i), HighscoreArray[i]);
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
