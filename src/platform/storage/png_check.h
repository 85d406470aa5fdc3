#pragma once
#include <filesystem>
#include <string>

namespace twofold {

// Whether a PNG file is whole: its chunks follow one another to the end chunk, each with its
// checksum right. A cut-short or damaged picture is refused when it is loaded, where a
// fallback can still be chosen, instead of failing to decode when it is first drawn.
// `why` says what is wrong when it is not.
bool pngIsWhole(const std::filesystem::path& file, std::string& why);

}  // namespace twofold
