/*
 * Fills a list of 16 numbers and sets matching pictures on the cell objects, then does nothing
 * more. Waking empties the list, starting adds the 16 zeros, and the first fixed step draws two
 * cells. That order matters: with the list still empty, the search for a free cell finds none and
 * throws.
 */
#include "gridboard/tiles_controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace twofold {

const int TilesController::lowestNewTileValue = 2;
const int TilesController::highestNewTileValue = 4;

void TilesController::awake() {
  tiles.clear();
  tilesOnScene.clear();
  state_ = State::Loaded;
  GridElements.clear();
}

void TilesController::start() {
  for (int i = 0; i < 16; ++i) GridElements.push_back(0);
  // Sets the picture only; the cell's number stays 0, so the draw can still pick it.
  showOnCell(0, Image2);
}

void TilesController::fixedUpdate() {
  if (state_ != State::Loaded) return;
  // Changed before the tiles are placed, so no later fixed step places more, even if a placement
  // throws.
  state_ = State::WaitingForInput;
  GenerateRandomTile();
  GenerateRandomTile();
}

void TilesController::GenerateRandomTile() {
  engine().log().info("GenerateRandomTile");
  if (tiles.size() >= 16) throw std::runtime_error("Unable to create new tile - grid is already full");
  // The draw below only ends on an empty cell; a board filled from the scene would never let go.
  if (std::find(GridElements.begin(), GridElements.end(), 0) == GridElements.end())
    throw std::runtime_error("Unable to create new tile - grid is already full");
  int index;
  do {
    // Drawn again until the cell reads 0, so the second tile cannot land on the first.
    index = engine().random().range(0, 16);
  } while (GetStatusOfTile(index) != 0);
  SpawnTile(index);
}

int TilesController::GetStatusOfTile(int index) {
  engine().log().info("GetStatusOfTile: " + std::to_string(index));
  if (index < 0 || index >= static_cast<int>(GridElements.size()))
    throw std::out_of_range("GetStatusOfTile: index " + std::to_string(index) + " is not a cell");
  return GridElements[static_cast<size_t>(index)];
}

void TilesController::SpawnTile(int number) {
  // Other numbers are ignored without an error. Whether the cell is taken is not checked here, so
  // a direct call replaces its number.
  if (number >= 0 && number <= 15) GridElementFill(number);
}

int TilesController::RandomStartNumber() {
  float r = engine().random().range(0.0f, 0.99f);
  // A draw of 0.9 or more gives 4, so 0.95 is a 4 and 0.5 a 2.
  return r >= 0.9f ? highestNewTileValue : lowestNewTileValue;
}

void TilesController::GridElementFill(int number) {
  GridElements.at(static_cast<size_t>(number)) = RandomStartNumber();
  // Only a 4 changes the picture; a cell that gets a 2 keeps what it showed.
  if (GridElements[static_cast<size_t>(number)] == highestNewTileValue) showOnCell(number, Image4);
}

Ref<GameObject>& TilesController::cell(int index) {
  // Pointers to the fields themselves, so the caller gets the real reference and not a copy. The
  // index is not checked and must be 0 to 15.
  Ref<GameObject>* cells[16] = {&Tile1, &Tile2,  &Tile3,  &Tile4,  &Tile5,  &Tile6,  &Tile7,  &Tile8,
                                &Tile9, &Tile10, &Tile11, &Tile12, &Tile13, &Tile14, &Tile15, &Tile16};
  return *cells[index];
}

void TilesController::showOnCell(int index, const SpriteRef& sprite) {
  GameObject* go = cell(index).get();
  Image* image = go ? go->getComponent<Image>() : nullptr;
  // An unset cell and one without an image both end here; index 0 is reported as Tile1.
  if (!image) throw std::runtime_error("TilesController: Tile" + std::to_string(index + 1) + " has no image");
  image->overrideSprite = sprite;
}

}  // namespace twofold
