#pragma once

namespace twofold {

class GameObject;

// The Menu laid out for a landscape window: the logo and the sizes in a column at the left, the
// play buttons and the round buttons at the right, and the how-to, skin and score cards in two
// columns each, all zoomed so type and targets stay thumb-sized on a short window. Portrait
// keeps the authored column. Finds the Menu's objects by name under `canvas`.
void layMenuForLandscape(GameObject& canvas);

// The Game scene's in-game menu and game-over card laid out in two columns for landscape,
// zoomed to the window's height above the banner. Finds them by name under `canvas`.
void layGameCardsForLandscape(GameObject& canvas);

}  // namespace twofold
