// The windowed frame loop through the backend seam, on a clock of our own: what it presents,
// when it sleeps, and that timed waits and input are still on time across a sleep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "board/board_fixture.h"
#include "platform/audio/audio.h"
#include "platform/run/session.h"
#include "scenes/scene_list.h"

namespace twofold {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A window that is not there: time passes only while the loop waits, events come at set times.
class ClockedBackend : public Backend {
 public:
  struct Event {
    double at;
    std::function<void(Engine&)> apply;
  };

  bool initialise(std::string&) override { return true; }
  void shutdown() override {}
  void pollEvents(Engine& engine) override {
    while (!events_.empty() && events_.front().at <= now_ + 1e-9) {
      Event e = events_.front();
      events_.erase(events_.begin());
      e.apply(engine);
    }
  }
  glm::ivec2 screenSize() const override { return {540, 960}; }
  void present(const DrawList&) override { presents.push_back(now_); }
  bool takeRedraw() override { return std::exchange(redraw_, false); }
  void waitEvents(double seconds) override {
    double wake = std::min(now_ + std::max(0.0, seconds), horizon_);
    if (!events_.empty()) wake = std::min(wake, std::max(now_, events_.front().at));
    now_ = wake;
  }
  double frameInterval() const override { return kFrame; }
  void playAudio(AudioQueue& queue) override { queue.take(); }
  double seconds() override { return now_; }
  bool saveScreenshot(const DrawList&, glm::ivec2, const std::filesystem::path&, std::string& error) override {
    error = "no pictures here";
    return false;
  }

  void at(double t, std::function<void(Engine&)> apply) {
    events_.push_back({t, std::move(apply)});
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
  }
  // Hidden and shown as the window backend reports them: input let go, a redraw once shown.
  void hideAt(double t) {
    at(t, [](Engine& e) {
      e.input().releaseAll();
      e.setAppShown(false);
    });
  }
  void showAt(double t) {
    at(t, [this](Engine& e) {
      redraw_ = true;
      e.setAppShown(true);
    });
  }
  void keyAt(double t, Key key) {
    at(t, [key](Engine& e) { e.input().pressKey(key); });
    at(t + 0.05, [key](Engine& e) { e.input().releaseKey(key); });
  }

  double now_ = 0.0;
  double horizon_ = std::numeric_limits<double>::infinity();
  std::vector<double> presents;

 private:
  std::vector<Event> events_;
  bool redraw_ = false;
};

class FrameSleep : public ::testing::Test {
 protected:
  void start(const std::string& scene) {
    data_ = std::filesystem::temp_directory_path() / ("twofold_frame_sleep_" + std::to_string(getpid()));
    std::filesystem::remove_all(data_);
    AppOptions o;
    o.scene = scene;
    o.seed = 3;
    o.dataDir = data_;
    o.resources = TWOFOLD_RESOURCES;
    Session::Hooks hooks;
    hooks.registerScenes = registerScenes;
    session_ = std::make_unique<Session>(o, backend_, hooks, "test");
    ASSERT_TRUE(session_->start()) << session_->error();
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(data_);
  }

  // The desktop loop, up to `until` on the backend's clock; `each` sees every frame. A wait cut
  // short by `until` goes on in the next call.
  void runUntil(double until, const std::function<void(double)>& each = {}) {
    backend_.horizon_ = until;
    for (;;) {
      if (!frames_.empty()) backend_.waitEvents(session_->secondsUntilNextFrame());
      double t = backend_.now_;
      if (t >= until - 1e-9) return;
      ASSERT_TRUE(session_->runFrame());
      frames_.push_back(t);
      if (each) each(t);
    }
  }
  static long countIn(const std::vector<double>& times, double from, double to) {
    return std::count_if(times.begin(), times.end(), [&](double t) { return t >= from - 1e-9 && t < to - 1e-9; });
  }
  Main& board() { return *session_->engine().world().findObjectOfType<Main>(); }

  ClockedBackend backend_;
  std::filesystem::path data_;
  std::unique_ptr<Session> session_;
  std::vector<double> frames_;
};

TEST_F(FrameSleep, AStillBoardDrawsNothingUntilAKeyThenSlidesAtTheDisplayRate) {
  start("Game");
  runUntil(3.0);
  ASSERT_FALSE(backend_.presents.empty());
  EXPECT_LT(backend_.presents.back(), 1.5) << "the first tile's bounce and the banner settle early";
  EXPECT_EQ(countIn(frames_, 2.0, 3.0), 0) << "settled: the loop sleeps instead of running frames";

  // Push the one tile to the far wall, so the key surely moves it.
  Main& m = board();
  int column = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (m.plateAt(x, y)->number) column = x;
  backend_.keyAt(3.0, column < 3 ? Key::Right : Key::Left);
  runUntil(5.0);
  ASSERT_GE(countIn(backend_.presents, 3.0, 5.0), 1);
  double first = *std::lower_bound(backend_.presents.begin(), backend_.presents.end(), 3.0 - 1e-9);
  EXPECT_LE(first, 3.0 + kFrame) << "the move is drawn within a display frame of the key";
  EXPECT_GE(countIn(backend_.presents, 3.0, 3.15), 8) << "the slide runs every display frame";
  EXPECT_EQ(countIn(backend_.presents, 4.5, 5.0), 0) << "settled again";
  EXPECT_EQ(countIn(frames_, 4.5, 5.0), 0);
}

TEST_F(FrameSleep, EndOfGameWaitAndInterstitialRequestComeOnTimeAcrossASleep) {
  // From the menu, as a player comes, so the advertisements are there.
  start("Menu");
  backend_.at(1.0, [](Engine& e) { e.loadScene("Game"); });
  runUntil(2.0);
  ASSERT_EQ(session_->engine().activeScene(), "Game");
  // One move from blocked: pushing left leaves a full checkerboard.
  auto rows = board_test::blockedRows(4);
  rows[0] = {0, 2, 4, 8};
  rows[1][3] = 8;
  board_test::setBoard(board(), rows);
  backend_.keyAt(2.5, Key::Left);

  World& world = session_->engine().world();
  double panelAt = -1.0, adAt = -1.0;
  runUntil(6.0, [&](double t) {
    if (panelAt < 0 && world.find("GameOverPanel")) panelAt = t;
    if (adAt < 0 && world.find("TestAd")) adAt = t;
  });
  // The key's frame starts both waits' clock; the loop sleeps through most of them.
  EXPECT_NEAR(panelAt, 2.5 + 1.8, kFrame + 1e-6);
  EXPECT_GE(panelAt, 2.5 + 1.8 - 1e-6);
  EXPECT_LE(countIn(frames_, 3.0, 4.25), 1) << "asleep during the end-of-game wait";
  EXPECT_NEAR(adAt, panelAt + 1.0, kFrame + 1e-6);
  EXPECT_GE(adAt, panelAt + 1.0 - 1e-6);
  EXPECT_LE(countIn(frames_, panelAt + 0.3, adAt - 0.05), 1) << "asleep during the interstitial wait";
}

TEST_F(FrameSleep, AHiddenWindowRunsNoFramesAndIsDrawnAgainWhenShown) {
  start("Game");
  runUntil(2.0);
  backend_.hideAt(2.0);
  backend_.showAt(6.0);
  double gameTimeHidden = 0.0;
  runUntil(2.1, [&](double) { gameTimeHidden = session_->engine().time().time; });
  long presentsBefore = static_cast<long>(backend_.presents.size());
  runUntil(6.0);
  EXPECT_EQ(countIn(frames_, 2.05, 6.0), 0) << "hidden: the loop waits for an event";
  EXPECT_EQ(static_cast<long>(backend_.presents.size()), presentsBefore) << "a hidden window draws nothing";

  double gameTimeShown = -1.0;
  runUntil(6.5, [&](double) {
    if (gameTimeShown < 0) gameTimeShown = session_->engine().time().time;
  });
  EXPECT_EQ(countIn(backend_.presents, 6.0, 6.0 + kFrame + 1e-6), 1) << "the unchanged picture is drawn again";
  EXPECT_NEAR(gameTimeShown, gameTimeHidden, kFrame + 1e-6) << "game time stood still while hidden";
}

}  // namespace
}  // namespace twofold
