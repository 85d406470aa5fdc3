#include <algorithm>
#include <string>

#include "ads/ads_controller.h"
#include "board/board_resume.h"
#include "board/main.h"
#include "board/plate.h"
#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "screens/game_menu_controller.h"

namespace twofold {

// A draw of exactly 1 would give the index n; it belongs to the last column or row instead.
int Main::spawnIndex(float r, int n) { return std::min(static_cast<int>(r * static_cast<float>(n)), n - 1); }

Routine Main::SpawnNewPlate() {
  const int n = boardSide();
  if (n == 0) co_return;
  Random& random = engine().random();
  Ref<GameObject> cell;
  Ref<Plate> plate;
  int x = 0, y = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    x = spawnIndex(random.value(), n);
    y = spawnIndex(random.value(), n);
    cell = tiles[x][y];
    plate = plates[x][y];
    if (plate && plate->empty) break;
  }
  if (!cell || !plate) co_return;
  const bool placed = plate->empty;
  if (placed) {
    plate->setNumber(random.value() > 0.9f ? 4 : 2);
    report_.spawnX = x;
    report_.spawnY = y;
    report_.spawnNumber = plate->number;
  }
  // Reduced motion: the new number fades in at its full size.
  if (reducedMotion_) {
    if (placed) plate->fadeIn();
    co_return;
  }

  const glm::vec3 full = cell->transform().localScale();
  cell->transform().setLocalScale(glm::vec3(0.0f));
  float percent = 0.0f;
  for (;;) {
    percent += world().time().deltaTime * 5.0f;
    cell->transform().setLocalScale(full * std::clamp(percent, 0.0f, 1.0f));
    co_await waitFrame();
    if (!cell || percent > 1.0f) co_return;
  }
}

void Main::SpawnNewPlateAt(int x, int y) {
  if (Plate* plate = plateAt(x, y)) plate->setNumber(2);
}

bool Main::haveEmptyCell() const {
  for (const auto& column : plates)
    for (const auto& plate : column)
      if (plate && plate->empty) return true;
  return false;
}

bool Main::CheckForMovesLeft() const {
  if (haveEmptyCell()) return true;
  const int n = boardSide();
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      const Plate* here = plates[x][y].get();
      if (!here) continue;
      // A pair counts only if the move would merge it: a number with no picture for its double
      // stays as it is (see `stackCell`), so two of them side by side leave no move.
      if (!here->canDouble()) continue;
      if (x < n - 1 && plates[x + 1][y] && here->number == plates[x + 1][y]->number) return true;
      if (y < n - 1 && plates[x][y + 1] && here->number == plates[x][y + 1]->number) return true;
    }
  return false;
}

void Main::CheckDeathInMain() { startRoutine(checkDeath()); }

Routine Main::checkDeath() {
  co_await waitSeconds(SecondsToGameOverShow);
  GameOverProcess();
}

void Main::GameOverProcess() {
  gamePlayed = false;
  isDeathChecked = true;
  engine().prefs().setInt(PrefKey::CurrentScore, Score);
  setLabel(ScoreTextInGameEnd, fill(tr("Your score: {score}"), {{"score", lang::shownNumber(Score)}}));
  const bool newBest = Score > HighscoreArray[0];
  SortHighScoreArray();
  HighscoreSaver();
  // The score is in the table now; the next visit starts a new game.
  if (BoardResume* keeper = resume.get()) keeper->forgetGame();
  // The game also runs without its menu (a bare board scene): then there is no panel to show.
  if (GameMenuController* menu = GameMenuController::instance(engine()))
    if (menu->gameOverPanel) menu->gameOverPanel->setActive(true);
  if (BoardWatcher* w = watcher.get()) w->gameOver(Score, newBest);
  startRoutine(ShowInterstitial(1.0f));
}

void Main::ShowInterstitialWithDelay(float seconds) { startRoutine(ShowInterstitial(seconds)); }

Routine Main::ShowInterstitial(float seconds) {
  co_await waitSeconds(seconds);
  if (AdsController* ads = AdsController::_instance.get()) ads->ShowInterstitial();
}

void Main::TryRemoveRandomTiles(int count) {
  const int n = boardSide();
  Random& random = engine().random();
  for (int i = 0; i < count; ++i) {
    int x = random.range(0, n);
    int y = random.range(0, n);
    if (Plate* plate = plateAt(x, y)) plate->deleteNumber();
  }
}

void Main::GameOverReturn() {
  gamePlayed = true;
  isDeathChecked = false;
  engine().prefs().setInt(PrefKey::CurrentScore, Score);
  setLabel(ScoreTextInGameEnd, fill(tr("Your score: {score}"), {{"score", lang::shownNumber(Score)}}));
  if (GameMenuController* menu = GameMenuController::instance(engine()))
    if (menu->gameOverPanel) menu->gameOverPanel->setActive(false);
  if (BoardWatcher* w = watcher.get()) w->continued();
  // The continued game, with the numbers the reward took away, is the one to come back to.
  if (BoardResume* keeper = resume.get()) keeper->storeGame();
}

void Main::ResumeScore(int score) {
  Score = score;
  setLabel(ScoreOnSceneText,
           fill(trn("{score} Points", "{score} Points", Score), {{"score", lang::shownNumber(Score)}}));
}

}  // namespace twofold
