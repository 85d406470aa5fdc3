#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"

namespace twofold {

class GameObject;

// A fixed board of 16 UI cells that places two start numbers at its first fixed step and then
// waits. It has no moves; the grid board's how-to card shows it as a picture of a fresh board.
class TilesController : public Component {
 public:
  enum class State { Loaded = 0, WaitingForInput = 1, CheckingMatches = 2, GameOver = 3 };

  std::vector<TemplateRef> tilePrefabs;  // unused
  std::vector<Ref<GameObject>> tilesOnScene;
  Ref<GameObject> Tile1, Tile2, Tile3, Tile4, Tile5, Tile6, Tile7, Tile8, Tile9, Tile10, Tile11, Tile12, Tile13, Tile14,
      Tile15, Tile16;
  std::vector<int> GridElements;  // per cell: 0 when empty, else its number
  SpriteRef Image2, Image4, Image8, Image16, Image32, Image64, Image128, Image256, Image512, Image1024, Image2048;

  void awake() override;
  void start() override;
  void fixedUpdate() override;

  int GetStatusOfTile(int index);
  void SpawnTile(int number);

  State state() const { return state_; }

 private:
  static const int lowestNewTileValue;
  static const int highestNewTileValue;

  void GenerateRandomTile();
  int RandomStartNumber();
  void GridElementFill(int number);
  // Cell `index` (0..15) is the field numbered index + 1.
  Ref<GameObject>& cell(int index);
  void showOnCell(int index, const SpriteRef& sprite);

  std::vector<Ref<GameObject>> tiles;  // nothing fills it; only its count is tested
  State state_ = State::Loaded;
};

}  // namespace twofold
