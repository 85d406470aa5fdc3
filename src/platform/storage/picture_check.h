#pragma once
#include <filesystem>
#include <string>

namespace twofold {

// Whether a picture file is whole, so a cut-short or damaged picture is refused when it is
// loaded, where a fallback can still be chosen, instead of failing to decode when it is first
// drawn. A PNG's chunks must follow one another to the end chunk, each with its checksum right;
// a WebP file must be as long as its header says; a JPEG must end with its end marker.
// `why` says what is wrong when it is not.
bool pictureIsWhole(const std::filesystem::path& file, std::string& why);

}  // namespace twofold
