#pragma once

namespace twofold {

class Engine;
class GameMenuController;
class Main;

// The Game scene's callbacks between folders that may not include each other: the board and
// the ad controller sit below the in-game menu, so what they tell it is joined here. The game
// over shows the menu's game-over panel and the continue hides it; the game over asks for the
// interstitial; an advertisement watched to the end continues the game. `menu` may be null (a
// board without its menu): then only the interstitial is joined.
void linkGameScene(Engine& engine, Main& main, GameMenuController* menu);

}  // namespace twofold
