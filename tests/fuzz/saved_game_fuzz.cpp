// Whatever text is stored as a game in progress, reading it must neither crash nor accept a
// board the game could not show; what it accepts must write back to the same text and read
// back to the same game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int sides[] = {4, 6, 8, 0, -1, 3};
  const int side = sides[data[0] % 6];
  const int largest = 1 << (1 + (data[0] >> 3) % 20);  // 2 up to 1048576
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string why;
  auto game = twofold::SavedGame::fromText(text, side, largest, why);
  if (!game) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (game->side != side || side <= 0 || game->score < 0) std::abort();
  if (game->numbers.size() != static_cast<size_t>(side) * static_cast<size_t>(side)) std::abort();
  bool any = false;
  for (int v : game->numbers) {
    if (v != 0 && (v < 2 || v > largest || (v & (v - 1)) != 0)) std::abort();
    any = any || v != 0;
  }
  if (!any) std::abort();
  std::string again;
  auto back = twofold::SavedGame::fromText(game->toText(), side, largest, again);
  if (!back || back->score != game->score || back->numbers != game->numbers) std::abort();
  return 0;
}
