#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/board_watcher.h"
#include "input/input_rules.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace twofold {

class GameObject;
class Text;
class Tile;

// The self-contained 4 by 4 grid board. Its numbers are pooled tile objects at world positions;
// it keeps no cell table: what is at a cell, or ahead of a tile, is asked of 2D ray queries
// against the tiles' colliders and the border objects around the board. Its moves come from the
// scene's input rules (src/scenes/main_scene.cpp), which read its swipes and ask whether it
// waits for a move.
class GridManager : public SwipeSource {
 public:
  enum class State { Loaded = 0, WaitingForInput = 1, CheckingMatches = 2, GameOver = 3 };

  static const int rows;
  static const int cols;
  static const int lowestNewTileValue;
  static const int highestNewTileValue;
  static const float borderOffset;
  static const float horizontalSpacingOffset;
  static const float verticalSpacingOffset;
  static const float borderSpacing;
  static const float halfTileWidth;
  static const float spaceBetweenTiles;
  static constexpr float swipeThreshold = 100.0f;  // kept from the board's first design; unused

  // --- scene content ---
  int maxValue = 2048;  // a tile of this value never merges
  Ref<GameObject> gameOverPanel;
  Ref<GameObject> noTile;  // stands for an empty cell; carries no Tile
  Ref<Text> scoreText;
  std::vector<TemplateRef> tilePrefabs;  // entry k: the tile of value 2^(k+1)
  unsigned backgroundLayer = 0;          // unused
  float minSwipeDistance = 10.0f;        // unused
  float minSwipeDistY = 0.0f;            // screen pixels; a swipe must be strictly longer
  float minSwipeDistX = 0.0f;
  Ref<GameObject> TextInfo;  // diagnostic words
  // Hears each move and the game over; a board without one says nothing.
  Ref<BoardWatcher> watcher;

  void awake() override;
  void update() override;

  static glm::vec2 GridToWorldPoint(int x, int y);
  static glm::vec2 WorldToGridPoint(float x, float y);

  void GenerateRandomTile();
  // The placing step with its draws given: `r` in [0, 0.99] picks 2 or 4, the search for an
  // empty cell starts at (x, y) and runs row by row, wrapping to (0, 0).
  void GenerateRandomTile(float r, int x, int y);
  // Puts the tile of template `prefabIndex` on cell (x, y) and grows it in.
  GameObject& PlaceTile(int prefabIndex, int x, int y);
  // The tile object at cell (x, y), or `noTile`.
  GameObject* GetObjectAtGridPosition(int x, int y);
  void Reset();
  void CheckSwipe();
  // Puts a kept game back: `cells` rows top to bottom, columns left to right, 0 for empty.
  void RestoreGame(const std::array<int, 16>& cells, int points);

  // True in a frame whose update found the board waiting for a move: not before its tiles are
  // placed, not in the frame a move's matches are checked, not after the game is over, and not
  // while the board is switched off (the how-to card rests it).
  bool waitsForInput() const { return inputFrame_ == world().time().frameCount; }
  // A move asked for by the player's input; one that changes the board has its matches checked
  // next frame.
  void moveFromInput(Swipe way);
  // This frame's swipe of the first touch: vertical first, then horizontal, so a long diagonal
  // swipe makes two moves. Each is written on the diagnostic strip.
  void readSwipes(std::vector<Swipe>& out) override;

  // Moves and merges; each returns whether a tile moved or merged.
  bool MoveTilesLeft();
  bool MoveTilesRight();
  bool MoveTilesUp();
  bool MoveTilesDown();
  bool MoveTilesLeftScene();
  bool CanUpgrade(const Tile& thisTile, const Tile& thatTile) const;
  void UpgradeTile(GameObject& toDestroy, Tile& destroyTile, GameObject& toUpgrade, Tile& upgradeTile);
  void ReadyTilesForUpgrading();
  bool CheckForMovesLeft();

  // --- reading, for the automation dump and tests ---
  State state() const { return state_; }
  int points() const { return points_; }
  const std::vector<Ref<GameObject>>& tileObjects() const { return tiles; }
  // Tiles placed so far: it changes with every change of the board.
  long long placements() const { return placements_; }

 private:
  friend struct GridManagerTestAccess;  // tests put the board in a chosen state
  enum class MoveDirection { Left, Right, Up, Down };
  bool moveTiles(MoveDirection direction);
  void writeInfo(const std::string& text);
  void showPoints();

  int points_ = 0;
  long long placements_ = 0;
  std::vector<Ref<GameObject>> tiles;  // every tile on the board, in order of placement
  glm::vec4 resetButton{0.0f};         // unused
  glm::vec4 gameOverButton{0.0f};      // unused
  glm::vec2 touchStartPosition{0.0f};  // unused
  bool Swiped = false;                 // unused
  glm::vec2 Direction{0.0f};           // unused
  glm::vec2 startPos{0.0f};
  State state_ = State::Loaded;
  long long resetFrame_ = -1;
  long long inputFrame_ = -1;   // the last frame whose update found the board waiting for a move
  MoveReport report_;           // the moves of this frame, told once the new tile is placed
  bool reportPending_ = false;  // the frame of the last Reset, which places no tiles yet
};

const char* stateName(GridManager::State state);

}  // namespace twofold
