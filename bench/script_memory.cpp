// Memory a long input script holds while it plays: 200,000 swipes of 600 frames each, parsed
// and fed for a few thousand frames. The floor is the script's own text, which any player of
// it has to hold at least once.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/automation/script.h"
#include "platform/engine.h"

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main() {
  using namespace twofold;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += std::to_string(1 + i * 3) + " swipe 100 200 400 200 600\n";

  Engine::Options o;
  o.echoLog = false;
  Engine engine(o);
  size_t before = heapInUse();
  size_t peak = 0;
  {
    ScriptParse parsed = parseScript(text);
    ScriptPlayer player(std::move(parsed.events));
    for (long f = 1; f <= 3000; ++f) {
      engine.input().beginFrame();
      player.feed(engine, f);
      if (f % 500 == 0) peak = std::max(peak, heapInUse() - before);
    }
    peak = std::max(peak, heapInUse() - before);
  }
  double floor = static_cast<double>(text.size());
  std::printf("script of %zu bytes, 200000 swipes of 600 frames\n", text.size());
  std::printf("held while playing: %.1f MB   floor (the text): %.1f MB   ratio %.1fx\n", peak / 1e6, floor / 1e6,
              peak / floor);
  return 0;
}
