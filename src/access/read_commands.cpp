#include "access/read_commands.h"

#include <cstdlib>
#include <string>

#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

namespace {

const char* const kCommands[] = {"readBoard", "readRow", "readColumn", "readScore", "readFree"};
constexpr Key kDigits[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Num6, Key::Num7, Key::Num8};

// A row or column number as typed or sent by the mirror: whole, and nothing after it.
int lineNumber(const std::string& argument) {
  char* end = nullptr;
  long v = std::strtol(argument.c_str(), &end, 10);
  if (argument.empty() || *end != '\0' || v < 1 || v > 64) return 0;
  return static_cast<int>(v);
}

}  // namespace

void setReadCommands(Engine& engine, BoardReading reading) {
  Announcer& a = engine.service<Announcer>();
  auto read = [&a, reading](std::function<std::string(const words::Rows&, const std::string&)> make) {
    return [&a, reading, make](const std::string& argument) {
      const words::Rows rows = reading.rows();
      if (!rows.empty()) a.say(make(rows, argument));
    };
  };
  a.setCommand("readBoard", read([](const words::Rows& rows, const std::string&) { return words::board(rows); }));
  a.setCommand("readRow", read([](const words::Rows& rows, const std::string& arg) {
                 const int r = lineNumber(arg);
                 return r ? words::row(rows, r) : words::noSuchLine("row", arg, static_cast<int>(rows.size()));
               }));
  a.setCommand("readColumn", read([](const words::Rows& rows, const std::string& arg) {
                 const int c = lineNumber(arg);
                 return c ? words::column(rows, c) : words::noSuchLine("column", arg, static_cast<int>(rows.size()));
               }));
  a.setCommand("readScore", read([reading](const words::Rows&, const std::string&) {
                 return words::score(reading.score(), reading.best());
               }));
  a.setCommand("readFree", read([](const words::Rows& rows, const std::string&) { return words::freeCells(rows); }));
}

void removeReadCommands(Engine& engine) {
  if (Announcer* a = engine.findService<Announcer>())
    for (const char* name : kCommands) a->removeCommand(name);
}

void runReadKeys(Engine& engine) {
  Input& in = engine.input();
  Announcer& a = engine.service<Announcer>();
  if (in.getKeyDown(Key::B)) a.run("readBoard");
  if (in.getKeyDown(Key::P)) a.run("readScore");
  if (in.getKeyDown(Key::F)) a.run("readFree");
  const bool shift = in.getKey(Key::Shift);
  for (int i = 0; i < 8; ++i)
    if (in.getKeyDown(kDigits[i])) a.run(shift ? "readColumn" : "readRow", std::to_string(i + 1));
}

}  // namespace twofold
