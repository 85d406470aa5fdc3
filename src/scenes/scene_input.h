#pragma once

namespace twofold {

class Engine;
class InputRules;

// Input rules more than one scene has; each scene's own table (in its file) says which it takes.

// Back/escape quits the game. The one rule for the key: the Menu, Game and Options scenes take
// it; the grid board quits on its own Quit button instead. (A showing advertisement closes on
// Escape first: it has all input then.)
void quitOnBack(Engine& engine, InputRules& rules);

// The keys that read a board aloud through the announcer's read commands: B the board, 1-8 a
// row, Shift+1-8 a column, P the score and the best, F the free cells; none of them is one the
// game already uses.
void readAloudKeys(Engine& engine, InputRules& rules);

}  // namespace twofold
