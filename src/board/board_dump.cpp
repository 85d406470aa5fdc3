#include "board/board_dump.h"

#include "board/main.h"
#include "board/plate.h"
#include "platform/engine.h"

namespace twofold {

Json dumpMainBoard(Engine& engine) {
  Main* main = Main::instance(engine);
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
  return Json{{"board", {{"size", n}, {"cells", std::move(cells)}}},
              {"score", main->getScore()},
              {"gamePlayed", main->gamePlayed},
              {"gameOver", main->gameOver()}};
}

}  // namespace twofold
