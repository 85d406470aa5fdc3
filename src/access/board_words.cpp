/*
 * Turns the main board's events into sentences for the Announcer and lets the read commands query
 * the live board. The event methods look up Main afresh, pass its state to the functions in words,
 * and speak the result through say. gameOver and continued work as a pair: the first stores how
 * many numbers were on the board, the second subtracts what is left.
 */
#include "access/board_words.h"

#include <algorithm>

#include "access/read_commands.h"
#include "board/main.h"
#include "board/plate.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

namespace {

int numbersOn(const words::Rows& rows) {
  int n = 0;
  for (const auto& r : rows)
    for (int v : r) n += v != 0;
  return n;
}

}  // namespace

Main* BoardWords::board() const { return Main::instance(engine()); }

words::Rows BoardWords::rows() const {
  Main* m = board();
  const int n = m ? m->boardSide() : 0;
  words::Rows out(n, std::vector<int>(n, 0));
  // Plates count y from the bottom while rows count from the top: with side 4, r = 0 reads y = 3.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (const Plate* p = m->plateAt(c, n - 1 - r); p && !p->empty) out[r][c] = p->number;
  return out;
}

void BoardWords::say(const std::string& text, bool urgent) {
  engine().service<Announcer>().say(text, urgent ? Urgency::Assertive : Urgency::Polite);
}

void BoardWords::onEnable() {
  Ref<BoardWords> self(this);
  BoardReading reading;
  // The callbacks test the Ref when they run, so a command that comes after this component has
  // gone reads an empty board or 0.
  reading.rows = [self] { return self && self->board() ? self->rows() : words::Rows{}; };
  reading.score = [self] { return self && self->board() ? self->board()->getScore() : 0; };
  reading.best = [self]() -> int {
    Main* m = self ? self->board() : nullptr;
    if (!m) return 0;
    m->refreshScoresIfChanged();
    // The running score may already have passed the table: 1,300 against a stored 1,200 reads as
    // 1,300.
    return std::max(m->getScore(), m->highscores()[0]);
  };
  setReadCommands(engine(), std::move(reading));
}

void BoardWords::onDisable() { removeReadCommands(engine()); }

void BoardWords::start() {
  if (Main* m = board(); m && m->boardSide() > 0) say(words::opening(rows(), m->getScore()));
}

void BoardWords::moved(const MoveReport& report) {
  if (Main* m = board()) say(words::move(report, m->boardSide()));
}

void BoardWords::gameOver(int score, bool newBest) {
  Main* m = board();
  if (!m) return;
  numbersAtGameOver_ = numbersOn(rows());
  say(words::gameOver(score, newBest, m->highscores()[0]), /*urgent=*/true);
}

void BoardWords::continued() {
  Main* m = board();
  if (!m) return;
  const int now = numbersOn(rows());
  // 16 numbers at game over and 13 now give 3. Without a recorded game over the field is -1, and
  // the result is 0.
  const int removed = numbersAtGameOver_ >= now ? numbersAtGameOver_ - now : 0;
  numbersAtGameOver_ = -1;
  say(words::continued(removed, m->getScore()));
}

void BoardWords::sayMenu(Engine& engine, bool shown) { engine.service<Announcer>().say(words::menuShown(shown)); }

}  // namespace twofold
