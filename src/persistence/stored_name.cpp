#include "persistence/stored_name.h"

namespace twofold {

std::string shownName(const std::string& stored) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    if ((static_cast<unsigned char>(stored[i]) & 0xC0) == 0x80) continue;
    if (characters == kShownNameLength) return stored.substr(0, i) + "\u2026";
    ++characters;
  }
  return stored;
}

}  // namespace twofold
