#pragma once

namespace twofold {

class GameObject;

// The Menu laid out for a landscape window: the logo and the sizes in a column at the left, the
// play buttons and the round buttons at the right, and the how-to, skin and score cards in two
// columns each, all zoomed so type and targets stay thumb-sized on a short window. Portrait
// keeps the authored column. Finds the Menu's objects by name under `canvas`.
void layMenuForLandscape(GameObject& canvas);

// Cards of a scene (direct children of `canvas`'s overlays) zoomed to the window's height in
// landscape.
void zoomCardsInLandscape(GameObject& canvas, const char* const* cards, int count);

}  // namespace twofold
