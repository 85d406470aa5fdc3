/*
 * Turns the live main board into JSON for a state dump: numbers, score, flags and the board
 * picture's place on the screen. Everything is read through `Main`'s accessors and public members,
 * and nothing on the board is changed.
 */
#include "board/board_dump.h"

#include "board/main.h"
#include "board/plate.h"
#include "platform/automation/state_dump.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"

namespace twofold {

Json dumpMainBoard(Engine& engine) {
  Main* main = Main::instance(engine);
  // A `Main` can exist before its cells do; until `inited()` the members are present but null.
  if (!main || !main->inited())
    return Json{{"board", nullptr}, {"score", nullptr}, {"gamePlayed", nullptr}, {"gameOver", nullptr}};
  const int n = main->boardSide();
  Json cells = Json::array();
  for (int x = 0; x < n; ++x) {
    Json column = Json::array();
    for (int y = 0; y < n; ++y) {
      Plate* plate = main->plateAt(x, y);
      column.push_back(plate && !plate->empty ? plate->number : 0);
    }
    cells.push_back(std::move(column));
  }
  // Stays null when the picture object or its mesh is absent, while the cells are still reported.
  Json rect = nullptr;
  if (GameObject* picture = main->tileGridBackground.get())
    if (auto* mesh = picture->getComponent<MeshRenderer>()) {
      // Half extents are turned with the picture: width 10 at scale 0.4 gives a half width of 2
      // along its rotated x axis.
      const glm::quat q = picture->transform().rotation();
      const glm::vec3 scale = picture->transform().lossyScale();
      rect = screenRectOf(engine, picture->transform().position(), q * glm::vec3(mesh->size.x * scale.x * 0.5f, 0, 0),
                          q * glm::vec3(0, mesh->size.y * scale.y * 0.5f, 0));
    }
  return Json{{"board", {{"size", n}, {"cells", std::move(cells)}, {"rect", std::move(rect)}}},
              {"score", main->getScore()},
              {"gamePlayed", main->gamePlayed},
              {"gameOver", main->gameOver()}};
}

}  // namespace twofold
