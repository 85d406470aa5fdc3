/*
 * Builds a small scene in code, with one TilesController and sixteen image cells, and follows its
 * numbers, pictures and log. The first frame fills GridElements with zeros and shows a two on the
 * first cell; the first fixed step then places two numbers and changes the state from Loaded to
 * WaitingForInput. Numbers and pictures are kept separately and need not agree, so the tests check
 * both.
 */
#include <gtest/gtest.h>

#include "gridboard/tiles_controller.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The 16 cells with images, the 11 number pictures, the board on "Board".
struct FixedBoard : ::testing::Test {
  Headless h;
  TilesController* board = nullptr;
  std::vector<Image*> cells;
  // Every cell starts with this one sprite, so comparing pointers is enough to tell that a picture
  // was not changed.
  SpriteRef empty = std::make_shared<Sprite>(Sprite{"empty", nullptr, 100.0f});

  void SetUp() override {
    h.loadScene("Fixed", [this](Engine& e) {
      GameObject& go = e.world().createObject("Board");
      auto& b = go.addComponent<TilesController>();
      // The controller has sixteen separate fields; their addresses in an array let the loop below
      // assign them by index.
      Ref<GameObject>* fields[16] = {&b.Tile1,  &b.Tile2,  &b.Tile3,  &b.Tile4,  &b.Tile5,  &b.Tile6,
                                     &b.Tile7,  &b.Tile8,  &b.Tile9,  &b.Tile10, &b.Tile11, &b.Tile12,
                                     &b.Tile13, &b.Tile14, &b.Tile15, &b.Tile16};
      for (int i = 0; i < 16; ++i) {
        GameObject& c = e.world().createObject("Tile" + std::to_string(i + 1), &go);
        auto& img = c.addComponent<Image>();
        img.sprite = empty;
        cells.push_back(&img);
        *fields[i] = &c;
      }
      b.Image2 = std::make_shared<Sprite>(Sprite{"two", nullptr, 100.0f});
      b.Image4 = std::make_shared<Sprite>(Sprite{"four", nullptr, 100.0f});
      board = &b;
    });
  }
  int filled() const {
    int n = 0;
    for (int v : board->GridElements) n += v != 0;
    return n;
  }
};

TEST_F(FixedBoard, TheFirstFrameShowsATwoOnTheFirstCellAndTheFirstFixedStepPlacesTwoNumbers) {
  EXPECT_TRUE(board->GridElements.empty());
  // A frame shorter than a fixed step: starts run, no fixed step yet.
  h.step(0.01f);
  EXPECT_EQ(board->GridElements, std::vector<int>(16, 0));
  // This two is only a picture: the number stored for the cell is still 0.
  EXPECT_EQ(cells[0]->activeSprite(), board->Image2);
  EXPECT_EQ(board->state(), TilesController::State::Loaded);

  // Two frames of 0.01 add up to the 0.02 of a fixed step.
  h.step(0.01f);  // the first fixed step falls due
  EXPECT_EQ(board->state(), TilesController::State::WaitingForInput);
  EXPECT_EQ(filled(), 2);
  EXPECT_EQ(h.log().count("GenerateRandomTile"), 2);
  for (int i = 0; i < 16; ++i) {
    int v = board->GridElements[i];
    EXPECT_TRUE(v == 0 || v == 2 || v == 4);
    // Only a 4 changes a picture; the first cell keeps its 2 unless a 4 lands there.
    if (v == 4)
      EXPECT_EQ(cells[i]->activeSprite(), board->Image4);
    else if (i == 0)
      EXPECT_EQ(cells[i]->activeSprite(), board->Image2);
    else
      EXPECT_EQ(cells[i]->activeSprite(), empty);
  }
  std::vector<int> after = board->GridElements;
  h.steps(10);
  EXPECT_EQ(board->GridElements, after) << "later fixed steps change nothing";
}

TEST_F(FixedBoard, EveryDrawIsLoggedAndATakenCellIsDrawnAgain) {
  // Over many seeds the second draw sometimes hits the first number's cell and draws again.
  bool sawRedraw = false;
  for (uint32_t seed = 1; seed < 400 && !sawRedraw; ++seed) {
    h.engine().random().seed(seed);
    // Clearing the log keeps the draws of earlier seeds out of the count below.
    h.log().clear();
    h.loadScene("Fixed");
    h.steps(2);
    int draws = 0;
    // rfind with position 0 matches only at the start of the line. Each draw logs one such line,
    // so two numbers need at least two, and a third means that a taken cell was drawn.
    for (auto& line : h.log().lines()) draws += line.text.rfind("GetStatusOfTile: ", 0) == 0;
    EXPECT_EQ(filled(), 2);
    EXPECT_GE(draws, 2);
    sawRedraw = draws > 2;
  }
  EXPECT_TRUE(sawRedraw);
}

TEST_F(FixedBoard, OutOfRangeCellsAreRefusedSafely) {
  // This short frame gives GridElements its sixteen entries but runs no fixed step, so every cell
  // is still 0.
  h.step(0.01f);
  std::vector<int> before = board->GridElements;
  // SpawnTile ignores an index outside 0 to 15, while GetStatusOfTile throws for one.
  board->SpawnTile(16);
  board->SpawnTile(-1);
  EXPECT_EQ(board->GridElements, before);
  EXPECT_THROW(board->GetStatusOfTile(16), std::out_of_range);
  EXPECT_TRUE(h.log().contains("GetStatusOfTile: 16")) << "logged before the error";
  board->SpawnTile(15);
  EXPECT_NE(board->GridElements[15], 0);
  // The number placed is drawn by chance, so the expected picture depends on it: a 4 shows its
  // image and a 2 leaves the cell as it was.
  EXPECT_EQ(cells[15]->activeSprite(), board->GridElements[15] == 4 ? board->Image4 : empty);
}

TEST_F(FixedBoard, ACellWithoutAnImageIsAnErrorNotACrash) {
  // Cleared before the first frame, because that is when the first cell's picture is set.
  board->Tile1 = nullptr;
  h.step(0.01f);
  EXPECT_TRUE(h.log().contains("Tile1 has no image"));
}

}  // namespace
}  // namespace twofold
