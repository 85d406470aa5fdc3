#pragma once
#include "platform/render/draw_list.h"

namespace twofold {

class Gui;
class World;

// Composes one frame's picture: the world through its cameras, then the canvases, then the
// immediate-mode labels. It sits above render and ui, which know nothing of each other's drawing.
DrawList buildDrawList(const World& world, const Gui& gui, int screenWidth, int screenHeight);

}  // namespace twofold
