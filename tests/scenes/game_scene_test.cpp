/*
 * Plays the board scene headless and checks its layout, its skin fallback and what a finished game
 * stores. gameOfSize() sets the size preference and loads the scene; playToGameOver() then presses
 * seeded random keys until the panel is up and returns the score. The layout tests project world
 * points through the camera and compare pixels. The end-of-game tests compare that score with the
 * stored preferences, in one case after the playing process was killed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <random>

#include "board/board_dump.h"
#include "board/main.h"
#include "board/plate.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The size preference is written before the scene loads, because the board takes its side from it:
// 0, 1 and 2 give 4, 6 and 8.
std::unique_ptr<Headless> gameOfSize(int gameSize, uint32_t seed, std::filesystem::path dataDir = {}) {
  auto h = std::make_unique<Headless>(Headless::Options{.dataDir = dataDir, .seed = seed, .withGameScenes = true});
  h->prefs().setInt("GameSize", gameSize);
  h->loadScene("Game");
  return h;
}

// Plays by arrow keys, a seeded random direction a move, until the game-over panel is up.
int playToGameOver(Headless& h, uint32_t seed) {
  std::mt19937 pick(seed);
  const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  Main& m = *Main::instance(h.engine());
  for (int moves = 0; moves < 30000 && !m.gameOver(); ++moves) {
    h.pressKey(keys[pick() % 4]);
    // gamePlayed can turn false before the panel appears, so leave the key loop here and let time
    // pass below.
    if (!m.gamePlayed) break;
  }
  // A blocked board ignores the keys and shows its panel after the delay.
  for (int i = 0; i < 200 && !m.gameOver(); ++i) h.advance(0.1f);
  // ADD_FAILURE() works in a function that returns a value, where ASSERT_* would not compile. It
  // does not stop the caller, which has to check gameOver() itself.
  if (!m.gameOver())
    ADD_FAILURE() << "still playing with score " << m.getScore() << "\n" << dumpMainBoard(h.engine()).dump();
  return m.getScore();
}

TEST(GameScene, ABoardOnEverySizeFitsTheScreenWidthWithAMargin) {
  for (int size : {0, 1, 2}) {
    auto h = gameOfSize(size, 1);
    h->step();
    Main& m = *Main::instance(h->engine());
    int n = m.boardSide();
    ASSERT_EQ(n, size == 0 ? 4 : size == 1 ? 6 : 8);
    Camera* cam = h->world().find("Main Camera")->getComponent<Camera>();
    auto* grid = h->world().find("TileGridBackground")->getComponent<MeshRenderer>();
    ASSERT_TRUE(grid->sharedMaterial->mainTexture);
    EXPECT_NE(grid->sharedMaterial->mainTexture->path.find("board_" + std::to_string(n)), std::string::npos);
    float half = grid->size.x * 0.5f;
    glm::vec3 left = cam->worldToScreen({-half, -0.2f, 0}, 1080, 1920);
    glm::vec3 right = cam->worldToScreen({half, -0.2f, 0}, 1080, 1920);
    glm::vec3 top = cam->worldToScreen(m.plateAt(0, n - 1)->goalPos, 1080, 1920);
    glm::vec3 bottom = cam->worldToScreen(m.plateAt(0, 0)->goalPos, 1080, 1920);
    EXPECT_GT(left.x, 20.0f);
    EXPECT_LT(right.x, 1060.0f);
    EXPECT_GT(right.x - left.x, 0.8f * 1080.0f) << "fills most of the width";
    EXPECT_GT(top.y, bottom.y) << "higher rows higher on screen";
    // Every cell sprite fills exactly one cell.
    auto* sr = m.tileAt(0, 0)->getComponent<SpriteRenderer>();
    EXPECT_NEAR(sr->sprite->worldSize().x * m.tileAt(0, 0)->transform().localScale().x, m.tileSize, 1e-4f);
    EXPECT_GT(m.plateAt(0, 0)->arraySprite.size(), 12u);
    EXPECT_EQ(m.plateAt(0, 0)->arraySprite[0]->name, "Skin_0/image_1");
    // Index 11 is the number 4096 (2 << 11), and its picture is image_13: the file numbers skip
    // 12.
    EXPECT_EQ(m.plateAt(0, 0)->arraySprite[11]->name, "Skin_0/image_13");
  }
}

// A window turned on its side and back: the board fills the height beside the score, then
// everything returns to where the portrait layout put it.
TEST(GameScene, TurningTheWindowMovesTheBoardAndTheScoreAndBack) {
  auto h = gameOfSize(0, 1);
  h->step();
  GameObject* cameraObject = h->world().find("Main Camera");
  Camera* cam = cameraObject->getComponent<Camera>();
  GameObject* badge = h->world().find("ScoreBadge");
  const glm::vec3 portraitCamera = cameraObject->transform().position();
  const float portraitSize = cam->orthographicSize;
  const glm::vec3 portraitBadge = badge->transform().localPosition();
  float half = h->world().find("TileGridBackground")->getComponent<MeshRenderer>()->size.x * 0.5f;
  // Projects two opposite corners of the board; z runs up the screen, so lo is the bottom left.
  auto boardOnScreen = [&](int w, int hgt) {
    glm::vec3 lo = cam->worldToScreen({-half, -0.2f, -half}, w, hgt);
    glm::vec3 hi = cam->worldToScreen({half, -0.2f, half}, w, hgt);
    return std::make_pair(lo, hi);
  };

  h->input().setScreenSize(1920, 1080);
  // The layout takes up the new size during a step, so measure after one.
  h->step();
  auto [lo, hi] = boardOnScreen(1920, 1080);
  EXPECT_GE(hi.y - lo.y, 0.8f * 1080.0f);
  EXPECT_GE(lo.y, 0.0f);
  EXPECT_LE(hi.y, 1080.0f);
  CanvasFrame frame = CanvasFrame::forScreen(1920, 1080);
  UiRect score = rectOf(*badge, frame);
  EXPECT_LT(frame.toScreen(score.min + score.size).x, lo.x) << "the score stands left of the board";

  h->input().setScreenSize(1080, 1920);
  h->step();
  // Exact equality: the turn back must restore the portrait values themselves, with no rounding
  // drift left over from the landscape layout.
  EXPECT_EQ(cameraObject->transform().position(), portraitCamera);
  EXPECT_FLOAT_EQ(cam->orthographicSize, portraitSize);
  EXPECT_EQ(badge->transform().localPosition(), portraitBadge);
}

TEST(GameScene, AMissingSkinPackFallsBackToTheFirst) {
  Headless h(Headless::Options{.withGameScenes = true});
  h.prefs().setInt("currentSkin", 42);
  h.loadScene("Game");
  EXPECT_TRUE(h.log().contains("Skin_42 is missing or incomplete"));
  EXPECT_EQ(Main::instance(h.engine())->arrayCurrentSkin[3]->name, "Skin_0/image_4");
}

TEST(GameScene, SeededGamesByKeysEndAndFillTheTable) {
  for (int size : {0, 1, 2}) {
    SCOPED_TRACE("GameSize " + std::to_string(size));
    auto h = gameOfSize(size, 100 + size);
    // The table is seeded so that the new score has to land between two entries: 1000000 stays
    // first, the score takes second place and the old 1 moves to third.
    h->prefs().setInt("Highscore1", 1);
    h->prefs().setInt("Highscore0", 1000000);
    h->loadScene("Game");
    // Fetched after the second load, since the board from the first load belongs to the replaced
    // scene.
    Main& m = *Main::instance(h->engine());
    if (size == 2) {
      // Random keys on 8x8 play on for hundreds of thousands of points; start it with seven full
      // rows of numbers no neighbour shares, and the top row empty.
      for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
          // The exponents of neighbours differ by 1 along x and by 2 along y, modulo 9, so no two
          // are equal: (0,0) is 8, (1,0) is 16, (0,1) is 32, and the largest is 2048.
          if (y < 7)
            m.plateAt(x, y)->setNumber(8 << ((x + 2 * y) % 9));
          else
            m.plateAt(x, y)->deleteNumber();
        }
    }
    int score = playToGameOver(*h, size);
    ASSERT_TRUE(m.gameOver());
    EXPECT_GT(score, 0);
    EXPECT_NE(h->world().find("GameOverPanel"), nullptr);
    EXPECT_EQ(h->world().find("ScoreTextInGameEnd")->getComponent<Text>()->text,
              "Your score: " + std::to_string(score));
    EXPECT_EQ(h->prefs().getInt("CurrentScore"), score);
    EXPECT_EQ(h->prefs().getInt("Highscore0"), 1000000);
    EXPECT_EQ(h->prefs().getInt("Highscore1"), score);
    EXPECT_EQ(h->prefs().getInt("Highscore2"), 1);
    Json dump = dumpMainBoard(h->engine());
    EXPECT_EQ(dump["score"], score);
    EXPECT_EQ(dump["gameOver"], true);
    EXPECT_EQ(dump["board"]["size"], m.boardSide());
    for (auto& column : dump["board"]["cells"])
      for (auto& v : column) EXPECT_NE(v, 0) << "a finished board is full";
  }
}

TEST(GameScene, TheScoresOfAGameOverSurviveAKillAMomentLater) {
  auto dir = std::filesystem::temp_directory_path() / ("twofold-kill-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  // The game runs in a child process so that it can die without running destructors; the parent
  // then plays the next launch.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFd[0]);
    auto h = gameOfSize(0, 77, dir);
    int score = playToGameOver(*h, 5);
    // Reported at once: the parent kills us with no further frame, no flush and no quit.
    ssize_t wrote = write(pipeFd[1], &score, sizeof score);
    (void)wrote;
    // The child never returns into the test runner, and h stays alive, so its destructor cannot be
    // what writes the scores.
    for (;;) pause();
  }
  // With the parent's write end closed, read() returns 0 if the child dies early; otherwise it
  // would wait for ever.
  close(pipeFd[1]);
  int score = -1;
  ASSERT_EQ(read(pipeFd[0], &score, sizeof score), static_cast<ssize_t>(sizeof score));
  close(pipeFd[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(score, 0);
  {
    // The block closes this instance before its directory is removed. The default -1 tells a
    // missing key from a stored score.
    Headless reopened(Headless::Options{.dataDir = dir});
    EXPECT_EQ(reopened.prefs().getInt("CurrentScore", -1), score);
    EXPECT_EQ(reopened.prefs().getInt("Highscore0", -1), score);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace twofold
