// The whole game driven by seeded random input: keys, swipes and taps anywhere, clicks on
// whatever button is visible, scene changes, hide and show, and quitting (which relaunches the
// game on the same data folder). After every frame the board invariants must hold, and nothing
// may be logged as an error or a warning that the input did not earn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "board/main.h"
#include "board/plate.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "soak/invariants.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// The variable can lengthen or shorten a run, but not below 1000 frames: "500" gives 1000, and so
// does text that is no number, which atol reads as 0.
long framesPerSeed() {
  if (const char* env = std::getenv("TWOFOLD_SOAK_FRAMES")) return std::max(1000L, std::atol(env));
  return 12000;
}

// One random player with one data folder. All choices come from a single seeded generator, so the
// order of the rolls is part of what a seed means: adding or removing one changes everything that
// follows it.
class Soak {
 public:
  Soak(uint32_t seed, fs::path dataDir) : rng_(seed), seed_(seed), dataDir_(std::move(dataDir)) { launch(); }

  // Stops at the first fatal failure, since later frames would only repeat it. At the end the
  // checker's counts are added to the totals and the checker is emptied, so they cannot be added
  // twice.
  void run(long frames) {
    for (long f = 0; f < frames; ++f) {
      frame();
      if (::testing::Test::HasFatalFailure()) return;
    }
    games += checker_.mainGames;
    gameOvers += checker_.mainGameOvers;
    gridFrames += checker_.gridFramesChecked;
    checker_ = Invariants();
  }

  long launches = 0, keys = 0, swipes = 0, taps = 0, clicks = 0, sceneLoads = 0, hides = 0;
  long games = 0, gameOvers = 0, gridFrames = 0;

 private:
  void launch() {
    // The counts are saved before the checker is replaced below. On the first launch they are all
    // zero.
    games += checker_.mainGames;
    gameOvers += checker_.mainGameOvers;
    gridFrames += checker_.gridFramesChecked;
    // The old game must be gone before the new one opens the same data folder.
    game_.reset();
    testing::Headless::Options o;
    o.dataDir = dataDir_;
    // Each launch gets its own seed, 11, 12, 13 and so on for the first seed, so a relaunch does
    // not replay the same random game.
    o.seed = seed_ + static_cast<uint32_t>(launches);
    o.withGameScenes = true;
    game_ = std::make_unique<testing::Headless>(o);
    // The same size that anywhere() draws its points from.
    game_->input().setScreenSize(540, 960);
    ASSERT_TRUE(game_->loadScene("Menu"));
    ++launches;
    checker_ = Invariants();
  }

  // Gives 0 to n - 1, so n must be at least 1.
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  glm::vec2 anywhere() {
    return {std::uniform_real_distribution<float>(0, 540)(rng_), std::uniform_real_distribution<float>(0, 960)(rng_)};
  }

  // One frame of input: what the last frame pressed is released, a running swipe moves on, at most
  // one new action is chosen, and finishFrame() steps the game and checks it.
  void frame() {
    Input& in = game_->input();
    in.beginFrame();
    // Releases land in the frame after the press, as a real key press spans frames.
    for (Key k : pendingRelease_) in.releaseKey(k);
    pendingRelease_.clear();
    // Read before the release, so the mouse is not pressed again in the frame that lets it go.
    bool mouseBusy = tapRelease_.has_value();
    if (tapRelease_) in.releaseMouse(0, *tapRelease_);
    tapRelease_.reset();
    // Comes before the new choice, so a swipe that starts in this frame makes its first move in
    // the next.
    feedSwipe(in);
    ++frameIndex_;
    // Every other stretch the player just plays: moves only, so games run on to their end and
    // the game-over panel, the ads and the continue get their share.
    if ((frameIndex_ / 3000) % 2 == 1) {
      // Odd stretches come here: frames 3000 to 5999, then 9000 to 11999.
      playOnly(in);
      finishFrame();
      return;
    }
    // One roll shares out the frame: 14 in 100 press a key, 6 start a swipe, 4 tap and 4 click a
    // button, and nearly all the rest do nothing. A roll whose extra condition fails drops to the
    // next branches, so a 15 during a swipe becomes a tap if the mouse is free.
    int r = roll(100);
    if (r < 14) {
      // The order matters: the usual roll reaches only the first ten, and the last two, Escape and
      // Menu, come up only when r is 0.
      static const Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down,   Key::W,      Key::A,
                                  Key::S,    Key::D,     Key::R,  Key::Return, Key::Escape, Key::Menu};
      // Escape quits; keep it rare so games get played out.
      Key k = kKeys[roll(r == 0 ? 12 : 10)];
      in.pressKey(k);
      pendingRelease_.push_back(k);
      ++keys;
    } else if (r < 20 && swipeFramesLeft_ == 0) {
      swipeFrom_ = anywhere();
      // Each axis moves either 300 one way or the other, or between -30 and 29, which gives
      // straight, diagonal and nearly still swipes. The end may lie off the screen.
      swipeTo_ = swipeFrom_ + glm::vec2(roll(2) ? (roll(2) ? 300 : -300) : roll(60) - 30,
                                        roll(2) ? (roll(2) ? 300 : -300) : roll(60) - 30);
      swipeFramesLeft_ = 2 + roll(8);
      swipeTotal_ = swipeFramesLeft_;
      in.touchDown(7, swipeFrom_);
      ++swipes;
    } else if (r < 24 && !mouseBusy) {
      glm::vec2 at = anywhere();
      in.pressMouse(0, at);
      // Kept for the next frame, which releases the mouse at the same point.
      tapRelease_ = at;
      ++taps;
    } else if (r < 28 && !mouseBusy) {
      clickSomething(in);
    } else if (r == 34 && roll(20) == 0) {
      // About one frame in 2000 gets here: 1 in 100 for r, then 1 in 20.
      static const char* kScenes[] = {"Menu", "Game", "OptionsScene", "MainScene", "menu"};
      game_->engine().loadScene(kScenes[roll(5)]);
      ++sceneLoads;
    } else if (r == 35 && roll(10) == 0) {
      game_->engine().setAppShown(false);
      hidden_ = true;
      ++hides;
    }
    // Once hidden, the app has a 1 in 30 chance of coming back in each frame that reaches this
    // line.
    if (hidden_ && roll(30) == 0) {
      game_->engine().setAppShown(true);
      hidden_ = false;
    }
    finishFrame();
  }

  void playOnly(Input& in) {
    static const Key kMoves[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::W, Key::A, Key::S, Key::D};
    const std::string& scene = game_->engine().activeScene();
    bool stretchBegins = frameIndex_ % 3000 == 0;
    // A load already asked for is left to finish; otherwise every frame spent waiting would ask
    // again.
    if (stretchBegins || (scene != "Game" && scene != "MainScene" && !game_->engine().sceneLoadPending())) {
      // Mostly the small board, which random play fills within a stretch.
      game_->prefs().setInt("GameSize", roll(4) ? 0 : roll(3));
      game_->engine().loadScene(roll(5) ? "Game" : "MainScene");
      ++sceneLoads;
    }
    // Looked up anew each frame, because scene loads and relaunches replace the board, and there
    // is none outside a game.
    Main* main = game_->world().findObjectOfType<Main>();
    bool over = main && main->gameOver();
    int r = roll(100);
    if (r < 25) {
      Key k = kMoves[roll(8)];
      in.pressKey(k);
      pendingRelease_.push_back(k);
      ++keys;
    } else if (r < 30 && swipeFramesLeft_ == 0) {
      // From the middle of the screen 200 either way stays on it: x runs from 70 to 470, or y from
      // 280 to 680.
      swipeFrom_ = glm::vec2(270, 480);
      float d = roll(2) ? 200.0f : -200.0f;
      swipeTo_ = swipeFrom_ + (roll(2) ? glm::vec2(d, 0) : glm::vec2(0, d));
      swipeFramesLeft_ = swipeTotal_ = 3 + roll(4);
      in.touchDown(7, swipeFrom_);
      ++swipes;
    } else if (over && r < 33 && !tapRelease_) {
      clickSomething(in);  // the game-over panel: continue after an ad, restart or leave
    }
  }

  // The quit comes last because launch() replaces the game whose log and boards are read just
  // before.
  void finishFrame() {
    game_->engine().step(1.0f / 60.0f);
    checkLog();
    checker_.check(game_->engine());
    if (game_->engine().quitRequested()) launch();
  }

  void feedSwipe(Input& in) {
    if (swipeFramesLeft_ == 0) return;
    --swipeFramesLeft_;
    // A swipe of four frames is at 0.25, 0.5, 0.75 and 1, so the finger lifts exactly at swipeTo_.
    // One swipe in 25 is cancelled there instead.
    float t = 1.0f - static_cast<float>(swipeFramesLeft_) / swipeTotal_;
    glm::vec2 p = swipeFrom_ + (swipeTo_ - swipeFrom_) * t;
    if (swipeFramesLeft_ == 0)
      roll(25) == 0 ? in.touchCancel(7) : in.touchUp(7, p);
    else
      in.touchMove(7, p);
  }

  // Presses the middle of a random usable button through the pointer, as a player would, instead
  // of calling its click().
  void clickSomething(Input& in) {
    std::vector<Button*> buttons;
    for (GameObject* go : uiObjectsInDrawOrder(game_->world()))
      if (auto* b = go->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) buttons.push_back(b);
    // Must come before the roll, which has no valid range for zero buttons.
    if (buttons.empty()) return;
    Button* b = buttons[roll(static_cast<int>(buttons.size()))];
    CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
    glm::vec2 at = frame.toScreen(rectOf(b->gameObject(), frame).center());
    in.pressMouse(0, at);
    tapRelease_ = at;
    ++clicks;
  }

  // These failures are not fatal, so the run goes on and can report further lines.
  void checkLog() {
    const auto& lines = game_->log().lines();
    for (size_t i = logSeen_; i < lines.size(); ++i)
      if (lines[i].level != Log::Level::Info && !earned(lines[i].text))
        ADD_FAILURE() << "seed " << seed_ << ", frame " << game_->engine().frame()
                      << ": unearned log line: " << lines[i].text;
    logSeen_ = lines.size();
  }

  // The whole line must match; a warning or error worded in any other way fails the test.
  static bool earned(const std::string& line) {
    // A skipped or failed test advertisement is the player's doing.
    return line == "The ad did not finish due to an error.";
  }

  std::mt19937 rng_;
  uint32_t seed_;
  fs::path dataDir_;
  std::unique_ptr<testing::Headless> game_;
  Invariants checker_;
  std::vector<Key> pendingRelease_;
  // Holds a point while the mouse button is down, and is empty otherwise.
  std::optional<glm::vec2> tapRelease_;
  glm::vec2 swipeFrom_{0}, swipeTo_{0};
  // Zero frames left means no swipe is running. The total is the divisor in feedSwipe(), so it
  // must not be 0.
  int swipeFramesLeft_ = 0, swipeTotal_ = 1;
  bool hidden_ = false;
  // Runs on across relaunches, so a quit does not shift the stretches of 3000 frames.
  long frameIndex_ = 0;
  size_t logSeen_ = 0;
};

class SoakTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SoakTest, RandomPlayKeepsEveryInvariant) {
  // The process id and the seed together give every run a folder of its own, even when seeds run
  // side by side.
  fs::path dir =
      fs::temp_directory_path() / ("twofold-soak-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
  fs::remove_all(dir);
  Soak soak(GetParam(), dir);
  soak.run(framesPerSeed());
  std::ostringstream figures;
  figures << "frames " << framesPerSeed() << ", launches " << soak.launches << ", keys " << soak.keys << ", swipes "
          << soak.swipes << ", taps " << soak.taps << ", clicks " << soak.clicks << ", scene loads " << soak.sceneLoads
          << ", hides " << soak.hides << ", main games " << soak.games << ", game overs " << soak.gameOvers
          << ", grid frames " << soak.gridFrames;
  // The figures go into the test report as well as to the console, to show how much of the game a
  // run reached.
  RecordProperty("figures", figures.str());
  std::printf("soak seed %u: %s\n", GetParam(), figures.str().c_str());
  fs::remove_all(dir);
}

// Eight seeds at the default length make 96000 frames in all.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(11u, 23u, 37u, 41u, 59u, 61u, 73u, 89u));

}  // namespace
}  // namespace twofold
