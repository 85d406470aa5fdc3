#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/board_watcher.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"

namespace twofold {

class BoardResume;
class Engine;
class Plate;

// The main board controller on "GameManager": builds the board, resolves the four moves, spawns
// numbers, ends and continues the game, and keeps the score and the high-score table.
class Main : public Component {
 public:
  struct Coord {
    int x = 0;
    int y = 0;
    Coord(int x, int y) : x(x), y(y) {}
    bool operator==(const Coord& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Coord& o) const { return !(*this == o); }
    bool Equals(const Coord& o) const { return *this == o; }
    int GetHashCode() const { return x * 397 ^ y; }
  };

  // --- set in the scene ---
  Ref<GameObject> gameBackground;
  TemplateRef SkinChsBtnPrefab;  // not used by the board
  Ref<GameObject> tileGridBackground;
  std::vector<Ref<AudioSource>> clicks;
  std::vector<SpriteRef> backs;       // board pictures by stored GameSize
  std::vector<SpriteRef> sceneBacks;  // candidate full-screen backgrounds
  std::vector<SpriteRef> arrayCurrentSkin;
  bool gamePlayed = false;
  bool showBackgroundTiles = false;
  Ref<GameObject> ScoreOnSceneText;
  Ref<GameObject> SkinNameOnSceneText;
  TemplateRef tilePrefab;
  TemplateRef bgPrefab;
  TemplateRef bgTilePrefab;
  Ref<GameObject> ScoreTextInGameEnd;
  float tileSize = 1.0f;
  float SecondsToGameOverShow = 1.8f;
  float outLinePercent = 0.0f;
  float backgroundBuffer = 1.0f;
  // Keeps the game in progress between runs; a board without one simply does not.
  Ref<BoardResume> resume;
  // Hears each move, the game over and the continue; a board without one says nothing.
  Ref<BoardWatcher> watcher;

  static Main* instance(Engine& engine);

  // Board side and cell count minus one, from the stored GameSize on every read.
  int tileCount() const;
  float numberSize() const;
  static int tileCountFor(int gameSize);
  // Column or row of a spawn pick from a draw in [0, 1]; a draw of exactly 1 stays on the board.
  static int spawnIndex(float r, int n);

  void awake() override;
  void update() override;  // the high-score table, when another game changed it
  // Whether an arrow key or an on-screen arrow may move the board now (the scene's input rules).
  bool acceptsKeyMoves() const { return gamePlayed && !isProcessingInput && CheckForMovesLeft(); }

  // --- setup ---
  void LoadCurrentSkinPack(int index);
  void SetTileSize();
  void SetBackground();
  void SetTileGridBackground();
  void Generate();
  int loadCurrentSprite(int index) { return index; }
  void SkinMenuBuilder() {}

  // --- moves ---
  void StackLeft();
  void StackRight();
  void StackUp();
  void StackDown();

  // --- spawning, game over, continue ---
  Routine SpawnNewPlate();
  void SpawnNewPlateAt(int x, int y);
  void CheckDeathInMain();
  void GameOverProcess();
  void TryRemoveRandomTiles(int count);
  void GameOverReturn();
  // A stored game's score takes the place of this one's, and the score label shows it.
  void ResumeScore(int score);

  // --- scores ---
  void CheckScores();
  void SortHighScoreArray();
  void HighscoreSaver();
  void SaveScore();
  std::string printList();

  // Read-only views for the dump, the benchmarks and the tests.
  int getScore() const { return Score; }
  bool gameOver() const { return isDeathChecked; }
  bool inited() const { return _isInited; }
  bool movesLeft() const { return CheckForMovesLeft(); }
  const std::array<int, 11>& highscores() const { return HighscoreArray; }
  // Reads the table again when another game changed the stored one.
  void refreshScoresIfChanged();
  int boardSide() const { return static_cast<int>(tiles.size()); }
  GameObject* tileAt(int x, int y) const;
  Plate* plateAt(int x, int y) const;

 private:
  friend struct MainTestAccess;

  void LoadGame();
  glm::vec3 CoordToPosition(int x, int y) const;
  void focusCamera();
  void PlayClick();

  void processStack(glm::vec2 newPos, int x, int y, bool advance);
  Routine moveFromTo(Ref<GameObject> from);
  void endAnim();
  void EndTurn();
  // One line of a move: the cell visited and the positions scanned toward the wall.
  void stackCell(int x, int y, int dx, int dy, bool& moved);
  void beginMove(MoveReport::Direction direction);
  void finishMove(bool moved);

  bool haveEmptyCell() const;
  bool CheckForMovesLeft() const;
  Routine checkDeath();
  void ShowInterstitialWithDelay(float seconds);
  Routine ShowInterstitial(float seconds);

  void setLabel(const Ref<GameObject>& label, const std::string& text);
  // Cells live under "TileHolder"; while nothing above them is moved, rotated or scaled their
  // local position is their world position, which spares a move its matrix work.
  void refreshHolder();
  glm::vec3 cellPosition(GameObject& cell) const;
  void setCellPosition(GameObject& cell, glm::vec3 world) const;

  int SkinsCount = 0;
  int Score = 0;
  std::array<int, 11> HighscoreArray{};
  uint64_t scoresRevision_ = 0;  // the store's revision the table was last read at
  std::vector<std::vector<Ref<GameObject>>> tiles;
  // The Plate of each grid position, kept in step with `tiles` so a move needs no lookups.
  std::vector<std::vector<Ref<Plate>>> plates;
  bool isProcessingInput = false;
  bool isStackingInThisTurn = false;  // not used by any operation
  bool isDeathChecked = false;
  bool _isInited = false;
  bool flatHolder_ = false;
  bool reducedMotion_ = false;  // this move's (read as it begins): fades in place of slides
  MoveReport report_;           // the move in progress, for the watcher

  static Ref<Main> _instance;
};

}  // namespace twofold
