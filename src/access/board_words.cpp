#include "access/board_words.h"

#include <algorithm>
#include <cstdlib>

#include "board/main.h"
#include "board/plate.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

namespace {

const char* const kCommands[] = {"readBoard", "readRow", "readColumn", "readScore", "readFree"};

int numbersOn(const words::Rows& rows) {
  int n = 0;
  for (const auto& r : rows)
    for (int v : r) n += v != 0;
  return n;
}

// A row or column number as typed or sent by the mirror: whole, and nothing after it.
int lineNumber(const std::string& argument) {
  char* end = nullptr;
  long v = std::strtol(argument.c_str(), &end, 10);
  if (argument.empty() || *end != '\0' || v < 1 || v > 64) return 0;
  return static_cast<int>(v);
}

constexpr Key kDigits[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Num6, Key::Num7, Key::Num8};

}  // namespace

Main* BoardWords::board() const { return Main::instance(engine()); }

words::Rows BoardWords::rows() const {
  Main* m = board();
  const int n = m ? m->boardSide() : 0;
  words::Rows out(n, std::vector<int>(n, 0));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (const Plate* p = m->plateAt(c, n - 1 - r); p && !p->empty) out[r][c] = p->number;
  return out;
}

void BoardWords::say(const std::string& text, bool urgent) {
  engine().service<Announcer>().say(text, urgent ? Urgency::Assertive : Urgency::Polite);
}

void BoardWords::onEnable() {
  Announcer& a = engine().service<Announcer>();
  Ref<BoardWords> self(this);
  auto withBoard = [self](auto read) {
    return [self, read](const std::string& argument) {
      if (BoardWords* w = self.get()) {
        if (Main* m = w->board()) w->say(read(*w, *m, argument));
      }
    };
  };
  a.setCommand("readBoard", withBoard([](BoardWords& w, Main&, const std::string&) { return words::board(w.rows()); }));
  a.setCommand("readRow", withBoard([](BoardWords& w, Main& m, const std::string& arg) {
                 int r = lineNumber(arg);
                 return r ? words::row(w.rows(), r) : words::noSuchLine("row", arg, m.boardSide());
               }));
  a.setCommand("readColumn", withBoard([](BoardWords& w, Main& m, const std::string& arg) {
                 int c = lineNumber(arg);
                 return c ? words::column(w.rows(), c) : words::noSuchLine("column", arg, m.boardSide());
               }));
  a.setCommand("readScore", withBoard([](BoardWords&, Main& m, const std::string&) {
                 m.refreshScoresIfChanged();
                 return words::score(m.getScore(), std::max(m.getScore(), m.highscores()[0]));
               }));
  a.setCommand("readFree",
               withBoard([](BoardWords& w, Main&, const std::string&) { return words::freeCells(w.rows()); }));
}

void BoardWords::onDisable() {
  if (Announcer* a = engine().findService<Announcer>())
    for (const char* name : kCommands) a->removeCommand(name);
}

void BoardWords::start() {
  if (Main* m = board(); m && m->boardSide() > 0) say(words::opening(rows(), m->getScore()));
}

void BoardWords::update() {
  Input& in = engine().input();
  Announcer& a = engine().service<Announcer>();
  if (in.getKeyDown(Key::B)) a.run("readBoard");
  if (in.getKeyDown(Key::P)) a.run("readScore");
  if (in.getKeyDown(Key::F)) a.run("readFree");
  const bool shift = in.getKey(Key::Shift);
  for (int i = 0; i < 8; ++i)
    if (in.getKeyDown(kDigits[i])) a.run(shift ? "readColumn" : "readRow", std::to_string(i + 1));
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
  const int removed = numbersAtGameOver_ >= now ? numbersAtGameOver_ - now : 0;
  numbersAtGameOver_ = -1;
  say(words::continued(removed, m->getScore()));
}

void BoardWords::sayMenu(Engine& engine, bool shown) { engine.service<Announcer>().say(words::menuShown(shown)); }

}  // namespace twofold
