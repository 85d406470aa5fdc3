/*
 * Registers named commands on the Announcer that read a board aloud through the callbacks in
 * BoardReading. A command fetches the rows when it runs, has words build the sentence and says it.
 * Setting and removing must cover the same names.
 */
#include "access/read_commands.h"

#include <cstdlib>
#include <string>

#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

namespace {

const char* const kCommands[] = {"readBoard", "readRow", "readColumn", "readScore", "readFree"};

// A row or column number as typed or sent by the mirror: whole, and nothing after it.
int lineNumber(const std::string& argument) {
  char* end = nullptr;
  // strtol stops at the first character it cannot use, so "3" gives 3 while "3a", "0" and "65"
  // give 0, the mark for no valid line. The upper limit also keeps the cast to int in range.
  long v = std::strtol(argument.c_str(), &end, 10);
  if (argument.empty() || *end != '\0' || v < 1 || v > 64) return 0;
  return static_cast<int>(v);
}

}  // namespace

void setReadCommands(Engine& engine, BoardReading reading) {
  Announcer& a = engine.service<Announcer>();
  auto read = [&a, reading](std::function<std::string(const words::Rows&, const std::string&)> make) {
    // Holds copies of reading and make because it outlives this call. Empty rows mean there is no
    // board, and the command stays silent.
    return [&a, reading, make](const std::string& argument) {
      const words::Rows rows = reading.rows();
      if (!rows.empty()) a.say(make(rows, argument));
    };
  };
  a.setCommand("readBoard", read([](const words::Rows& rows, const std::string&) { return words::board(rows); }));
  a.setCommand("readRow", read([](const words::Rows& rows, const std::string& arg) {
                 const int r = lineNumber(arg);
                 // A parsed number may still exceed the board: 9 on a side of 4 is turned down by
                 // words::row itself.
                 return r ? words::row(rows, r) : words::noSuchLine("row", arg, static_cast<int>(rows.size()));
               }));
  a.setCommand("readColumn", read([](const words::Rows& rows, const std::string& arg) {
                 const int c = lineNumber(arg);
                 return c ? words::column(rows, c) : words::noSuchLine("column", arg, static_cast<int>(rows.size()));
               }));
  // The rows go unused here, but the wrapper still needs them to keep silent without a board.
  a.setCommand("readScore", read([reading](const words::Rows&, const std::string&) {
                 return words::score(reading.score(), reading.best());
               }));
  a.setCommand("readFree", read([](const words::Rows& rows, const std::string&) { return words::freeCells(rows); }));
}

void removeReadCommands(Engine& engine) {
  // findService may return null, in which case there is nothing to remove.
  if (Announcer* a = engine.findService<Announcer>())
    for (const char* name : kCommands) a->removeCommand(name);
}

}  // namespace twofold
