#include "board/board_dump.h"

// Placeholder until the board lands.
namespace twofold {

Json dumpMainBoard(Engine&) {
  return Json{{"board", nullptr}, {"score", nullptr}, {"gamePlayed", nullptr}, {"gameOver", nullptr}};
}

}  // namespace twofold
