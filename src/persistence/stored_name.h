#pragma once
#include <cstddef>
#include <string>

namespace twofold {

// A name read from the store as it is shown: at most `kShownNameLength` characters (UTF-8 code
// points, never cut inside one), with "…" where it was cut. The stored value is left as it is;
// only a name far longer than any skin's is shortened, so a damaged or planted one cannot
// stall the start or fill the screen.
inline constexpr std::size_t kShownNameLength = 64;
std::string shownName(const std::string& stored);

}  // namespace twofold
