/*
 * Keeps the board's current game as one line of text in the preferences and puts it back at the
 * start of the next run. Starting up parses the stored text, restores the board only if the whole
 * record is valid, and notes the board's placement count. Each later frame compares that count
 * with the board's, so a position is written once, when the board has settled after a change. A
 * finished game deletes the record instead.
 */
#include "gridboard/grid_resume.h"

#include <cmath>
#include <limits>

#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "persistence/pref_keys.h"
#include "platform/core/words.h"
#include "platform/engine.h"

namespace twofold {

std::string SavedGrid::toText() const {
  std::string out = "1 " + std::to_string(points);
  for (int v : cells) out += " " + std::to_string(v);
  return out;
}

std::optional<SavedGrid> SavedGrid::fromText(const std::string& text, int largest, std::string& why) {
  WordReader in(text);
  long long layout = 0, points = 0;
  // The comma operator sets `why` first and then yields the empty result, here and in the returns
  // below.
  if (!in.read(layout) || layout != 1) return why = "not a layout this game knows", std::nullopt;
  // Read as a long long so that a score too large for an int is refused here, before the cast
  // could change it.
  if (!in.read(points) || points < 0 || points > std::numeric_limits<int>::max())
    return why = "no usable score", std::nullopt;
  SavedGrid game;
  game.points = static_cast<int>(points);
  int tiles = 0;
  for (int& cell : game.cells) {
    long long v = 0;
    if (!in.read(v)) return why = "fewer than 16 cells", std::nullopt;
    // A power of two has a single bit set, so 8 & 7 is 0 and passes, while 12 & 11 is 8 and fails.
    // The lower bound keeps out 1, which would pass the bit test.
    const bool power = v >= 2 && v <= largest && (v & (v - 1)) == 0;
    if (v != 0 && !power) return why = "a cell of " + std::to_string(v), std::nullopt;
    cell = static_cast<int>(v);
    tiles += v != 0;
  }
  std::string rest;
  if (in.read(rest)) return why = "more than 16 cells", std::nullopt;
  if (tiles == 0) return why = "no tile", std::nullopt;
  return game;
}

GridManager* GridResume::grid() {
  if (!grid_) grid_ = getComponent<GridManager>();
  return grid_.get();
}

void GridResume::start() {
  GridManager* board = grid();
  PrefStore& prefs = engine().prefs();
  if (!board || !prefs.hasKey(PrefKey::GridBoardGame)) return;
  std::string why;
  // Entry k holds the value 2^(k+1), so n templates reach 2^n: 11 templates give 2048. The cap at
  // 30 keeps the shift within an int.
  const int largest = static_cast<int>(board->tilePrefabs.size()) >= 30 ? 1 << 30 : 1 << board->tilePrefabs.size();
  std::optional<SavedGrid> game = SavedGrid::fromText(prefs.getString(PrefKey::GridBoardGame), largest, why);
  if (!game) {
    // Left as it is: the fresh game's first move replaces it.
    engine().log().info(std::string("Stored game ") + PrefKey::GridBoardGame + " is not usable (" + why +
                        "), starting a new one");
    return;
  }
  board->RestoreGame(game->cells, game->points);
  // Taken after restoring, so the position just read is not written straight back.
  storedPlacements_ = board->placements();
  engine().log().info(std::string("Resumed ") + PrefKey::GridBoardGame + " at " + std::to_string(game->points) +
                      " points");
}

void GridResume::update() {
  GridManager* board = grid();
  if (!board) return;
  PrefStore& prefs = engine().prefs();
  if (board->state() == GridManager::State::GameOver) {
    if (prefs.hasKey(PrefKey::GridBoardGame)) prefs.deleteKey(PrefKey::GridBoardGame);
    return;
  }
  // Every change of the board places a tile (a move's new one, a new game's first two), and the
  // board rests waiting for input once it is done.
  if (board->state() != GridManager::State::WaitingForInput || board->placements() == storedPlacements_) return;
  storedPlacements_ = board->placements();
  SavedGrid game;
  game.points = board->points();
  for (const auto& ref : board->tileObjects()) {
    GameObject* go = ref.get();
    Tile* tile = go ? go->getComponent<Tile>() : nullptr;
    if (!tile) continue;
    const glm::vec3 p = go->transform().position();
    const glm::vec2 g = GridManager::WorldToGridPoint(p.x, p.y);
    // Rounded because positions are floats: 1.9999 must become column 2, where a plain cast would
    // give 1.
    const long x = std::lround(g.x), y = std::lround(g.y);
    if (x < 0 || y < 0 || x >= GridManager::cols || y >= GridManager::rows) continue;
    // Row by row: x = 2, y = 1 is entry 6. Cells no tile claims stay 0.
    game.cells[static_cast<size_t>(y * GridManager::cols + x)] = tile->value;
  }
  // Committed with the rest of the frame's writes, in one transaction.
  prefs.setString(PrefKey::GridBoardGame, game.toText());
}

}  // namespace twofold
