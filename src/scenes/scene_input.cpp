/*
 * Fills a scene's rule table with shared keys: one quits the engine, the others send the announcer
 * a named command, with a row or column number where it needs one.
 */
#include "scenes/scene_input.h"

#include <string>

#include "input/input_rules.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"

namespace twofold {

void quitOnBack(Engine& engine, InputRules& rules) {
  rules.key(Key::Escape, nullptr, [&engine] { engine.quit(); });
}

void readAloudKeys(Engine& engine, InputRules& rules) {
  auto run = [&engine](const char* command, std::string argument = {}) {
    engine.service<Announcer>().run(command, argument);
  };
  rules.key(Key::B, nullptr, [run] { run("readBoard"); });
  rules.key(Key::P, nullptr, [run] { run("readScore"); });
  rules.key(Key::F, nullptr, [run] { run("readFree"); });
  constexpr Key kDigits[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Num6, Key::Num7, Key::Num8};
  for (int i = 0; i < 8; ++i)
    rules.key(kDigits[i], nullptr, [&engine, run, i] {
      // Shift is read when the digit is pressed, not when the rule is made. The index counts from
      // zero, so Num3 has i = 2 and sends "3".
      run(engine.input().getKey(Key::Shift) ? "readColumn" : "readRow", std::to_string(i + 1));
    });
}

}  // namespace twofold
