// The grid board's turn: the four moves, the merge and its test, the end-of-turn marks and the
// test whether any move is left.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "gridboard/tile_animation_handler.h"
#include "platform/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/pool/object_pool.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// The engine's float tolerance: a millionth of the larger magnitude, or a hair above zero.
bool approximately(float a, float b) {
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

bool GridManager::MoveTilesLeft() { return moveTiles(MoveDirection::Left); }
bool GridManager::MoveTilesRight() { return moveTiles(MoveDirection::Right); }
bool GridManager::MoveTilesUp() { return moveTiles(MoveDirection::Up); }
bool GridManager::MoveTilesDown() { return moveTiles(MoveDirection::Down); }

bool GridManager::MoveTilesLeftScene() {
  bool moved = MoveTilesLeft();
  writeInfo("<oveTilesLeftScene");
  return moved;
}

// Lines are scanned from the wall the move pushes toward, so every tile ahead of the current one
// has already come to rest; each probe sees the positions, spawns and despawns made before it.
bool GridManager::moveTiles(MoveDirection direction) {
  const bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
  // The probe direction in world terms; row 0 is at the top, so "Up" is +y.
  glm::vec2 ahead(0.0f);
  switch (direction) {
    case MoveDirection::Left: ahead = {-1.0f, 0.0f}; break;
    case MoveDirection::Right: ahead = {1.0f, 0.0f}; break;
    case MoveDirection::Up: ahead = {0.0f, 1.0f}; break;
    case MoveDirection::Down: ahead = {0.0f, -1.0f}; break;
  }
  const int lines = horizontal ? cols : rows;   // along the move
  const int across = horizontal ? rows : cols;  // the other way
  const bool fromZero = direction == MoveDirection::Left || direction == MoveDirection::Up;

  if (!reportPending_) {
    report_.merges.clear();
    report_.spawnX = report_.spawnY = -1;
  }
  switch (direction) {
    case MoveDirection::Left: report_.direction = MoveReport::Direction::Left; break;
    case MoveDirection::Right: report_.direction = MoveReport::Direction::Right; break;
    case MoveDirection::Up: report_.direction = MoveReport::Direction::Up; break;
    case MoveDirection::Down: report_.direction = MoveReport::Direction::Down; break;
  }
  Physics2D& physics = engine().service<Physics2D>();
  bool moved = false;
  for (int step = 0; step < (fromZero ? lines - 1 : lines); ++step) {
    const int along = fromZero ? step + 1 : lines - 1 - step;
    for (int other = 0; other < across; ++other) {
      const int x = horizontal ? along : other;
      const int y = horizontal ? other : along;
      GameObject* t = GetObjectAtGridPosition(x, y);
      if (!t || t == noTile.get()) continue;
      Transform& tt = t->transform();
      const glm::vec3 p = tt.position();
      const glm::vec2 start = glm::vec2(p) + ahead * halfTileWidth;
      RaycastHit2D hit = physics.raycast(start, ahead);
      if (!hit || hit.object == t) continue;
      GameObject* h = hit.object;
      glm::vec3 target;
      if (h->compareTag("Tile")) {
        Tile* mine = t->getComponent<Tile>();
        Tile* theirs = h->getComponent<Tile>();
        if (mine && theirs && CanUpgrade(*mine, *theirs)) {
          UpgradeTile(*t, *mine, *h, *theirs);
          moved = true;
          continue;
        }
        const glm::vec3 q = h->transform().position();
        target = q - glm::vec3(ahead * spaceBetweenTiles, 0.0f);  // the cell just behind it
      } else if (h->compareTag("Border")) {
        target = p;
        switch (direction) {
          case MoveDirection::Left: target.x = (hit.point.x + halfTileWidth) + borderOffset; break;
          case MoveDirection::Right: target.x = (hit.point.x - halfTileWidth) - borderOffset; break;
          case MoveDirection::Up: target.y = (hit.point.y - halfTileWidth) - borderOffset; break;
          case MoveDirection::Down: target.y = (hit.point.y + halfTileWidth) + borderOffset; break;
        }
      } else {
        continue;
      }
      const bool same = horizontal ? approximately(p.x, target.x) : approximately(p.y, target.y);
      if (!same) {
        tt.setPosition(target);
        moved = true;
      }
    }
  }
  // Said once the new tile is in (next frame); a move that changed nothing is said now, unless
  // the other half of a diagonal swipe moved.
  if (moved) {
    reportPending_ = true;
  } else if (BoardWatcher* w = watcher.get(); w && !reportPending_) {
    report_.moved = false;
    w->moved(report_);
  }
  return moved;
}

bool GridManager::CanUpgrade(const Tile& thisTile, const Tile& thatTile) const {
  return thisTile.value != maxValue && thisTile.power == thatTile.power && !thisTile.upgradedThisTurn &&
         !thatTile.upgradedThisTurn;
}

void GridManager::UpgradeTile(GameObject& toDestroy, Tile& /*destroyTile*/, GameObject& toUpgrade, Tile& upgradeTile) {
  // Checked before anything is touched: a missing template must not cost the player two tiles.
  if (upgradeTile.power < 0 || upgradeTile.power >= static_cast<int>(tilePrefabs.size()) ||
      !tilePrefabs[static_cast<size_t>(upgradeTile.power)])
    throw std::out_of_range("GridManager: no tile template for power " + std::to_string(upgradeTile.power + 1));
  const TemplateRef prefab = tilePrefabs[static_cast<size_t>(upgradeTile.power)];
  const int gained = upgradeTile.value * 2;
  const glm::vec3 q = toUpgrade.transform().position();
  Ref<GameObject> destroyRef(&toDestroy), upgradeRef(&toUpgrade);
  std::erase_if(tiles, [&](const Ref<GameObject>& r) { return r == destroyRef; });
  std::erase_if(tiles, [&](const Ref<GameObject>& r) { return r == upgradeRef; });
  ObjectPool& pool = engine().service<ObjectPool>();
  pool.despawn(toDestroy);
  pool.despawn(toUpgrade);
  GameObject& merged = pool.spawn(prefab, q, transform().rotation());
  tiles.emplace_back(&merged);
  if (auto* tile = merged.getComponent<Tile>()) tile->upgradedThisTurn = true;
  points_ += gained;
  if (watcher) report_.merges.push_back(gained);
  showPoints();
  if (auto* anim = merged.getComponent<TileAnimationHandler>()) anim->AnimateUpgrade();
}

void GridManager::ReadyTilesForUpgrading() {
  for (auto& ref : tiles) {
    writeInfo("ReadyTilesForUpgrading");
    if (!ref) continue;
    if (auto* tile = ref->getComponent<Tile>()) tile->upgradedThisTurn = false;
  }
}

bool GridManager::CheckForMovesLeft() {
  if (static_cast<int>(tiles.size()) < rows * cols) return true;
  auto tileAt = [&](int x, int y) -> Tile* {
    GameObject* go = GetObjectAtGridPosition(x, y);
    return go ? go->getComponent<Tile>() : nullptr;
  };
  for (int x = 0; x < cols; ++x) {
    for (int y = 0; y < rows; ++y) {
      Tile* c = tileAt(x, y);
      Tile* r = tileAt(x + 1, y);
      Tile* d = tileAt(x, y + 1);
      // A board cell without a tile means the count above was off: a move can fill it.
      if (!c) return true;
      if (x != cols - 1 && (!r || c->value == r->value)) return true;
      if (y != rows - 1 && (!d || c->value == d->value)) return true;
    }
  }
  return false;
}

}  // namespace twofold
