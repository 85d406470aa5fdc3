#pragma once

namespace twofold {

// How a line of text sits in its box; labels (ui) ask for it and the backends draw it.
enum class TextAlign { Left, Center, Right };

}  // namespace twofold
