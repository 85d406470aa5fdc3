/*
 * Speaks the grid board's events and serves its read commands, using the sentence builders in
 * words. Cells are gathered afresh from GridManager for a reading, so no copy of the board has to
 * be kept in step.
 */
#include "access/grid_words.h"

#include "access/read_commands.h"
#include "gridboard/grid_manager.h"
#include "gridboard/tile.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

GridManager* GridWords::grid() const { return gameObject().getComponent<GridManager>(); }

// Asked of the board's own probe, one cell at a time: only when something is read out.
words::Rows GridWords::rows() const {
  GridManager* g = grid();
  if (!g) return {};
  words::Rows out(GridManager::rows, std::vector<int>(GridManager::cols, 0));
  // y is used directly as the row index, with no flip, so y = 0 is read out as row 1.
  for (int y = 0; y < GridManager::rows; ++y)
    for (int x = 0; x < GridManager::cols; ++x)
      if (GameObject* t = g->GetObjectAtGridPosition(x, y))
        if (const Tile* tile = t->getComponent<Tile>()) out[y][x] = tile->value;
  return out;
}

void GridWords::onEnable() {
  Ref<GridWords> self(this);
  BoardReading reading;
  reading.rows = [self] { return self ? self->rows() : words::Rows{}; };
  reading.score = [self] { return self && self->grid() ? self->grid()->points() : 0; };
  // A negative best makes words::score leave the best out of its sentence.
  reading.best = [] { return -1; };
  setReadCommands(engine(), std::move(reading));
}

void GridWords::onDisable() { removeReadCommands(engine()); }

void GridWords::moved(const MoveReport& report) {
  engine().service<Announcer>().say(words::move(report, GridManager::rows));
}

void GridWords::gameOver(int score, bool) {
  // With best at -1 the plain sentence is chosen before newBest is looked at.
  engine().service<Announcer>().say(words::gameOver(score, false, -1), Urgency::Assertive);
}

void GridWords::started() {
  GridManager* g = grid();
  // The opening needs the grid's cells and points, so nothing is said without a grid.
  if (g) engine().service<Announcer>().say(words::opening(rows(), g->points()));
}

}  // namespace twofold
