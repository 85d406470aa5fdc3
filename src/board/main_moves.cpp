#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/board_resume.h"
#include "board/main.h"
#include "board/plate.h"
#include "persistence/access_prefs.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"

namespace twofold {

namespace {
Plate& need(Plate* p) {
  if (!p) throw std::runtime_error("Main: a board position lost its cell");
  return *p;
}

// A score at the top of an int stays there: the stored form is a 32-bit integer, and a wrapped
// score would be refused when the game in progress is read back.
void addPoint(int& score) {
  if (score < std::numeric_limits<int>::max()) ++score;
}
}  // namespace

// The wall the move pushes toward is at (dx, dy) from every cell; cells next to it are settled
// first, so a doubled number is already marked when an equal one arrives behind it.
void Main::StackLeft() {
  endAnim();
  isProcessingInput = true;
  beginMove(MoveReport::Direction::Left);
  bool moved = false;
  const int n = boardSide();
  for (int y = 0; y < n; ++y)
    for (int x = 1; x < n; ++x) stackCell(x, y, -1, 0, moved);
  finishMove(moved);
}

void Main::StackRight() {
  endAnim();
  isProcessingInput = true;
  beginMove(MoveReport::Direction::Right);
  bool moved = false;
  const int n = boardSide();
  for (int y = 0; y < n; ++y)
    for (int x = n - 2; x >= 0; --x) stackCell(x, y, 1, 0, moved);
  finishMove(moved);
}

void Main::StackUp() {
  endAnim();
  isProcessingInput = true;
  beginMove(MoveReport::Direction::Up);
  bool moved = false;
  const int n = boardSide();
  for (int x = 0; x < n; ++x)
    for (int y = n - 2; y >= 0; --y) stackCell(x, y, 0, 1, moved);
  finishMove(moved);
}

void Main::StackDown() {
  endAnim();
  isProcessingInput = true;
  beginMove(MoveReport::Direction::Down);
  bool moved = false;
  const int n = boardSide();
  for (int x = 0; x < n; ++x)
    for (int y = 1; y < n; ++y) stackCell(x, y, 0, -1, moved);
  finishMove(moved);
}

void Main::stackCell(int x, int y, int dx, int dy, bool& moved) {
  Plate& c = need(plateAt(x, y));
  if (c.empty) return;
  const int n = boardSide();
  int tx = -1, ty = -1;
  bool merge = false;
  for (int kx = x + dx, ky = y + dy; kx >= 0 && kx < n && ky >= 0 && ky < n; kx += dx, ky += dy) {
    Plate& k = need(plateAt(kx, ky));
    if (k.empty) {
      tx = kx;
      ty = ky;
      addPoint(Score);
      continue;
    }
    // A double without a sprite would lose a number, so such a pair simply does not merge.
    if (k.number == c.number && !k.isStackingThisTurn && !c.isStackingThisTurn && c.canDouble()) {
      tx = kx;
      ty = ky;
      addPoint(Score);
      merge = true;
    }
    break;
  }
  if (tx >= 0) {
    processStack(glm::vec2(static_cast<float>(tx), static_cast<float>(ty)), x, y, merge);
    moved = true;
    if (merge && watcher) report_.merges.push_back(need(plateAt(tx, ty)).number);
  }
}

void Main::beginMove(MoveReport::Direction direction) {
  report_.direction = direction;
  report_.merges.clear();  // keeps its room: a move allocates nothing once the board has merged
  report_.spawnX = report_.spawnY = -1;
  report_.spawnNumber = 0;
}

void Main::finishMove(bool moved) {
  if (moved) startRoutine(SpawnNewPlate());
  isProcessingInput = false;
  setLabel(ScoreOnSceneText,
           fill(trn("{score} Points", "{score} Points", Score), {{"score", lang::shownNumber(Score)}}));
  EndTurn();
  // The new number is already placed, so what is kept is exactly what the player sees.
  if (moved)
    if (BoardResume* keeper = resume.get()) keeper->storeGame();
  if (BoardWatcher* w = watcher.get()) {
    report_.moved = moved;
    report_.score = Score;
    w->moved(report_);
  }
}

void Main::processStack(glm::vec2 newPos, int x, int y, bool advance) {
  const int nx = static_cast<int>(newPos.x);
  const int ny = static_cast<int>(newPos.y);
  GameObject* src = tileAt(x, y);
  GameObject* dst = tileAt(nx, ny);
  if (!src || !dst) throw std::runtime_error("Main: a board position lost its cell");
  Plate& sp = need(plateAt(x, y));
  Plate& dp = need(plateAt(nx, ny));

  sp.goalPos = dp.goalPos;
  const glm::vec3 from = cellPosition(*src);
  setCellPosition(*dst, from);
  dp.goalPos = from;
  // Reduced motion: no slide; the number is at its place at once and fades across to it.
  SpriteRef leaving;
  if (reducedMotion_) {
    leaving = sp.shownSprite();
    setCellPosition(*src, sp.goalPos);
  } else {
    startRoutine(moveFromTo(Ref<GameObject>(src)));
  }

  std::swap(tiles[x][y], tiles[nx][ny]);
  std::swap(plates[x][y], plates[nx][ny]);

  if (advance && !sp.isStackingThisTurn) {
    dp.deleteNumber();
    sp.advance();
  }
  if (reducedMotion_) {
    dp.fadeOut(leaving);
    sp.fadeIn();
  }
}

Routine Main::moveFromTo(Ref<GameObject> from) {
  float p = 0.0f;
  if (!from) co_return;
  const glm::vec3 a = cellPosition(*from);
  Ref<Plate> plate(from->getComponent<Plate>());
  while (p <= 1.0f) {
    if (!from || !plate) co_return;
    p += world().time().deltaTime * 10.0f;
    setCellPosition(*from, a + (plate->goalPos - a) * std::clamp(p, 0.0f, 1.0f));
    co_await waitFrame();
  }
}

void Main::endAnim() {
  stopAllRoutines();
  refreshHolder();
  // Read at every move: the player may have switched it since the last one.
  reducedMotion_ = AccessPrefs::reducedMotion(engine());
  const glm::vec3 rest(tileSize * (1.0f - outLinePercent));
  for (size_t x = 0; x < tiles.size(); ++x)
    for (size_t y = 0; y < tiles[x].size(); ++y) {
      GameObject* cell = tiles[x][y].get();
      Plate* plate = plates[x][y].get();
      if (!cell || !plate) continue;
      setCellPosition(*cell, plate->goalPos);
      cell->transform().setLocalScale(rest);
      plate->settleFade();
      plate->reducedMotion = reducedMotion_;
    }
}

void Main::refreshHolder() {
  flatHolder_ = false;
  if (tiles.empty() || tiles[0].empty() || !tiles[0][0]) return;
  for (Transform* t = tiles[0][0]->transform().parent(); t; t = t->parent())
    if (t->localPosition() != glm::vec3(0.0f) || t->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) ||
        t->localScale() != glm::vec3(1.0f))
      return;
  flatHolder_ = true;
}

glm::vec3 Main::cellPosition(GameObject& cell) const {
  return flatHolder_ ? cell.transform().localPosition() : cell.transform().position();
}

void Main::setCellPosition(GameObject& cell, glm::vec3 world) const {
  if (flatHolder_)
    cell.transform().setLocalPosition(world);
  else
    cell.transform().setPosition(world);
}

void Main::EndTurn() {
  PlayClick();
  for (auto& column : plates)
    for (auto& plate : column)
      if (plate) plate->isStackingThisTurn = false;
  if (!CheckForMovesLeft() && !isDeathChecked) startRoutine(checkDeath());
}

}  // namespace twofold
