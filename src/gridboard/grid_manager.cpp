/*
 * Runs a 4x4 tile game as a state machine that update steps once a frame. Loaded places two tiles,
 * WaitingForInput turns a button or swipe into a move, and CheckingMatches adds a tile and then
 * chooses between more input and GameOver. `tiles` lists the pooled objects in play, but whether a
 * cell is taken is asked of the physics world, so the two have to agree. PlaceTile notes each new
 * tile in report_, which goes to the watcher once the state after a move is settled.
 */
#include "gridboard/grid_manager.h"

#include <stdexcept>

#include "gridboard/tile.h"
#include "gridboard/tile_animation_handler.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/physics2d/physics2d.h"
#include "platform/pool/object_pool.h"
#include "platform/ui/widgets.h"

namespace twofold {

const int GridManager::rows = 4;
const int GridManager::cols = 4;
const int GridManager::lowestNewTileValue = 2;
const int GridManager::highestNewTileValue = 4;
const float GridManager::borderOffset = 0.05f;
// The offsets centre the grid on 0: with a step of 1 + borderSpacing the columns stand at -1.65,
// -0.55, 0.55 and 1.65. A change to the spacing or the number of cells has to be carried into
// these offsets and spaceBetweenTiles as well.
const float GridManager::horizontalSpacingOffset = -1.65f;
const float GridManager::verticalSpacingOffset = 1.65f;
const float GridManager::borderSpacing = 0.1f;
const float GridManager::halfTileWidth = 0.55f;
const float GridManager::spaceBetweenTiles = 1.1f;

const char* stateName(GridManager::State state) {
  switch (state) {
    case GridManager::State::Loaded: return "Loaded";
    case GridManager::State::WaitingForInput: return "WaitingForInput";
    case GridManager::State::CheckingMatches: return "CheckingMatches";
    case GridManager::State::GameOver: return "GameOver";
  }
  return "?";
}

void GridManager::awake() {
  tiles.clear();
  state_ = State::Loaded;
}

// Grid y counts down from the top while world y grows upwards, hence the minus signs: cell (2, 1)
// stands at (0.55, 0.55).
glm::vec2 GridManager::GridToWorldPoint(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  return {(horizontalSpacingOffset + fx) + borderSpacing * fx, (verticalSpacingOffset + (-fy)) - borderSpacing * fy};
}

// The inverse of GridToWorldPoint, left unrounded: a tile between two cells gives a fraction, so a
// caller that wants an index must round.
glm::vec2 GridManager::WorldToGridPoint(float x, float y) {
  return {(x - horizontalSpacingOffset) / (borderSpacing + 1.0f),
          (y - verticalSpacingOffset) / -(borderSpacing + 1.0f)};
}

void GridManager::update() {
  switch (state_) {
    case State::Loaded:
      // A reset places its tiles in the frame after it: a button's click comes before Update.
      if (world().time().frameCount == resetFrame_) break;
      state_ = State::WaitingForInput;
      GenerateRandomTile();
      GenerateRandomTile();
      // The opening tiles belong to no move, so a flag left from earlier is dropped rather than
      // sent as one.
      reportPending_ = false;
      if (BoardWatcher* w = watcher.get()) w->started();
      break;
    case State::WaitingForInput:
      handleButtons();
      handleTouch();
      break;
    case State::CheckingMatches:
      // This runs one update after the move. The tile goes in before the check because it may fill
      // the last free cell and end the game.
      GenerateRandomTile();
      if (CheckForMovesLeft()) {
        ReadyTilesForUpgrading();
        state_ = State::WaitingForInput;
      } else {
        state_ = State::GameOver;
      }
      // CheckSwipe also leads to this state, so the watcher hears of a move only when a report is
      // pending. It gets the final move before the game over.
      if (BoardWatcher* w = watcher.get(); w && reportPending_) {
        report_.moved = true;
        report_.score = points_;
        w->moved(report_);
        if (state_ == State::GameOver) w->gameOver(points_, false);
      }
      reportPending_ = false;
      break;
    case State::GameOver:
      // Repeated every frame while the game is over. Input is not read in this state, the "Reset"
      // button included, so a new game needs a direct call to Reset.
      if (gameOverPanel) gameOverPanel->setActive(true);
      break;
  }
}

void GridManager::handleButtons() {
  Input& in = engine().input();
  bool moved = false;
  if (in.getButtonDown("Left"))
    moved = MoveTilesLeft();
  else if (in.getButtonDown("Right"))
    moved = MoveTilesRight();
  else if (in.getButtonDown("Up"))
    moved = MoveTilesUp();
  else if (in.getButtonDown("Down"))
    moved = MoveTilesDown();
  else if (in.getButtonDown("Reset"))
    Reset();
  else if (in.getButtonDown("Quit"))
    engine().quit();
  // One button counts per frame, the first in the chain. Reset leaves `moved` false, so the Loaded
  // state it has just set is not overwritten here.
  if (moved) state_ = State::CheckingMatches;
}

void GridManager::handleTouch() {
  Input& in = engine().input();
  if (in.touchCount() == 0) return;
  const Touch& touch = in.getTouch(0);
  // A press a button took (closing the how-to card, say) is no swipe, even though the board
  // wakes before the finger lifts.
  if (engine().pointer().takenByControl(touch)) return;
  if (touch.phase == TouchPhase::Began) {
    startPos = touch.position;
    return;
  }
  // Only the first touch is followed, and a swipe is judged when it ends, by the straight distance
  // from where it began; the path between does not matter.
  if (touch.phase != TouchPhase::Ended) return;
  // Both axes are tested: a long diagonal swipe makes a vertical and then a horizontal move.
  const float dy = touch.position.y - startPos.y;
  if (std::abs(dy) > minSwipeDistY) {
    bool moved;
    if (dy >= 0.0f) {
      writeInfo("UP");
      moved = MoveTilesUp();
    } else {
      writeInfo("DOWN");
      moved = MoveTilesDown();
    }
    // A swipe that moves nothing leaves the state alone, so it costs the player no new tile.
    if (moved) state_ = State::CheckingMatches;
  }
  const float dx = touch.position.x - startPos.x;
  if (std::abs(dx) > minSwipeDistX) {
    bool moved;
    if (dx >= 0.0f) {
      writeInfo("RIGHT");
      moved = MoveTilesRight();
    } else {
      writeInfo("LEFT");
      moved = MoveTilesLeft();
    }
    if (moved) state_ = State::CheckingMatches;
  }
}

void GridManager::GenerateRandomTile() {
  Random& random = engine().random();
  const float r = random.range(0.0f, 0.99f);
  const int x = random.range(0, cols);
  const int y = random.range(0, rows);
  GenerateRandomTile(r, x, y);
}

void GridManager::GenerateRandomTile(float r, int x, int y) {
  if (static_cast<int>(tiles.size()) >= rows * cols)
    throw std::runtime_error("Unable to create new tile - grid is already full");
  // With r drawn evenly from 0 to 0.99, a 4 comes up about once in eleven tiles (0.09 of 0.99).
  const int value = r >= 0.9f ? highestNewTileValue : lowestNewTileValue;
  // `tiles` counts the occupied cells, so the walk meets a free one within one round.
  for (int visited = 0; visited < rows * cols; ++visited) {
    // GetObjectAtGridPosition answers noTile for a free cell, so this comparison is the test for
    // emptiness.
    if (GetObjectAtGridPosition(x, y) == noTile.get()) {
      PlaceTile(value == lowestNewTileValue ? 0 : 1, x, y);
      return;
    }
    // The walk goes row by row and wraps: after (3, 1) comes (0, 2), and after (3, 3) comes (0,
    // 0).
    if (++x >= cols) {
      x = 0;
      if (++y >= rows) y = 0;
    }
  }
  throw std::runtime_error("Unable to create new tile - no empty cell was found");
}

GameObject& GridManager::PlaceTile(int prefabIndex, int x, int y) {
  const TemplateRef& prefab = tilePrefabs.at(static_cast<size_t>(prefabIndex));
  glm::vec2 p = GridToWorldPoint(x, y);
  GameObject& tile = engine().service<ObjectPool>().spawn(prefab, glm::vec3(p, 0.0f), transform().rotation());
  tiles.emplace_back(&tile);
  ++placements_;
  report_.spawnX = x;
  report_.spawnY = rows - 1 - y;           // row 0 is at the top here, at the bottom in a report
  report_.spawnNumber = 2 << prefabIndex;  // template k shows 2^(k+1)
  // A reused tile may still carry the mark of a merge from the game it left (the marks stay set
  // after the last move); a new tile has merged with nothing.
  if (auto* t = tile.getComponent<Tile>()) t->upgradedThisTurn = false;
  if (auto* anim = tile.getComponent<TileAnimationHandler>()) anim->AnimateEntry();
  return tile;
}

// The ray starts at the cell's centre and is 0.1 long, well inside the tile's half width of 0.55,
// so it cannot reach a neighbour. A hit on something without a Tile counts as free.
GameObject* GridManager::GetObjectAtGridPosition(int x, int y) {
  glm::vec2 p = GridToWorldPoint(x, y);
  RaycastHit2D hit = engine().service<Physics2D>().raycast(p, glm::vec2(1.0f, 0.0f), borderSpacing);
  if (hit && hit.object->getComponent<Tile>()) return hit.object;
  return noTile.get();
}

void GridManager::Reset() {
  if (gameOverPanel) gameOverPanel->setActive(false);
  ObjectPool& pool = engine().service<ObjectPool>();
  // The objects go back to the pool before the list is cleared, as the list is what finds them;
  // references to objects already gone are skipped.
  for (auto& tile : tiles)
    if (tile) pool.despawn(*tile);
  tiles.clear();
  points_ = 0;
  showPoints();
  state_ = State::Loaded;
  resetFrame_ = world().time().frameCount;
}

// Cells come row by row from the top, so cells[6] is x 2, y 1. Nothing is cleared first: the board
// must be empty when this is called.
void GridManager::RestoreGame(const std::array<int, 16>& cells, int points) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const int v = cells[static_cast<size_t>(y * cols + x)];
      if (v < 2) continue;
      // Finds the template that shows v: 8 gives index 2, since 2 << 2 is 8. A number beyond the
      // last template leaves its cell empty.
      int index = 0;
      while ((2 << index) < v) ++index;
      if (index < static_cast<int>(tilePrefabs.size())) PlaceTile(index, x, y);
    }
  points_ = points;
  showPoints();
  // Going straight to input skips Loaded, which would add two more tiles and announce a new game.
  state_ = State::WaitingForInput;
}

// Moves no tile itself, yet the next update still adds one and checks for moves.
void GridManager::CheckSwipe() {
  writeInfo("SWIPE DETECTED!");
  state_ = State::CheckingMatches;
}

void GridManager::writeInfo(const std::string& text) {
  // A diagnostic word: a scene without the label plays just the same.
  if (!TextInfo) return;
  if (auto* label = TextInfo->getComponent<Text>()) label->text = text;
}

void GridManager::showPoints() {
  if (scoreText) scoreText->text = lang::shownNumber(points_);
}

}  // namespace twofold
