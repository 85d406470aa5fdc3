// Memory a long input script holds while it plays: 200,000 swipes of 600 frames each (or the
// count given), parsed and fed for a few thousand frames. The floor is the script's own text,
// which any player of it has to hold at least once.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/automation/script.h"
#include "platform/engine.h"

namespace {

// Small blocks in the heap and large ones mapped on their own.
size_t heapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace twofold;
  // The count can be made smaller to measure a player that expands every swipe up front.
  const int swipes = argc > 1 ? std::atoi(argv[1]) : 200000;
  std::string text;
  for (int i = 0; i < swipes; ++i) text += std::to_string(1 + i * 3) + " swipe 100 200 400 200 600\n";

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
  std::printf("script of %zu bytes, %d swipes of 600 frames\n", text.size(), swipes);
  std::printf("held while playing: %.1f MB   floor (the text): %.1f MB   ratio %.1fx\n", peak / 1e6, floor / 1e6,
              peak / floor);
  return 0;
}
