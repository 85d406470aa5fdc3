#include "board/board_resume.h"

#include <algorithm>
#include <optional>
#include <string>

#include "board/main.h"
#include "board/plate.h"
#include "board/saved_game.h"
#include "persistence/pref_keys.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"

namespace twofold {

namespace {
std::string keyFor(const Main& main) { return PrefKey::ResumeBoardOf(main.boardSide()); }

// The largest number every cell can show: 2^(k+1) for its last sprite.
int largestNumber(const Main& main) {
  const int n = main.boardSide();
  size_t sprites = 0;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      if (const Plate* plate = main.plateAt(x, y))
        sprites = sprites == 0 ? plate->arraySprite.size() : std::min(sprites, plate->arraySprite.size());
  return sprites == 0 ? 0 : 1 << std::min<size_t>(sprites, 30);
}
}  // namespace

void BoardResume::awake() {
  Main* main = board();
  if (!main) return;
  PrefStore& prefs = engine().prefs();
  const std::string& key = key_;
  if (!prefs.hasKey(key)) return;
  std::string why;
  std::optional<SavedGame> game =
      SavedGame::fromText(prefs.getString(key), main->boardSide(), largestNumber(*main), why);
  if (!game) {
    // The record is left as it is; the first move of the fresh game replaces it.
    engine().log().info("Stored game " + key + " is not usable (" + why + "), starting a new one");
    return;
  }
  const int n = game->side;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      Plate* plate = main->plateAt(x, y);
      if (!plate) continue;
      const int v = game->numbers[static_cast<size_t>(x * n + y)];
      if (v == 0)
        plate->deleteNumber();
      else
        plate->setNumber(v);
    }
  main->ResumeScore(game->score);
  resumed_ = true;
  engine().log().info("Resumed " + key + " at " + std::to_string(game->score) + " points");
  // Killed while the end-of-game check waited: it starts over as if the last move had just ended.
  if (!main->movesLeft()) main->CheckDeathInMain();
}

Main* BoardResume::board() {
  if (!main_) main_ = getComponent<Main>();
  Main* main = main_.get();
  if (!main || !main->inited()) return nullptr;
  if (key_.empty()) key_ = keyFor(*main);
  return main;
}

void BoardResume::storeGame() {
  if (leaving_) return;
  Main* main = board();
  if (!main) return;
  SavedGame& game = scratch_;
  game.side = main->boardSide();
  game.score = main->getScore();
  game.numbers.clear();
  for (int x = 0; x < game.side; ++x)
    for (int y = 0; y < game.side; ++y) {
      const Plate* plate = main->plateAt(x, y);
      game.numbers.push_back(plate && !plate->empty ? plate->number : 0);
    }
  game.writeText(text_);
  // Committed with the rest of the frame's writes, in one transaction.
  engine().prefs().setString(key_, text_);
}

void BoardResume::forgetGame() {
  if (board()) engine().prefs().deleteKey(key_);
}

void BoardResume::forgetStoredGame(Engine& engine) {
  if (Main* main = Main::instance(engine))
    if (BoardResume* resume = main->getComponent<BoardResume>()) resume->leaving_ = true;
  const int side = Main::tileCountFor(SaveManager::Load(engine, SaveManager::SaveParameters::GameSize));
  engine.prefs().deleteKey(PrefKey::ResumeBoardOf(side));
}

}  // namespace twofold
