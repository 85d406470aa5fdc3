/*
 * Drives the advertising service inside a headless game and checks its callbacks, its screens and
 * the input it keeps from the game. A Network builds a scene with a button, an input counter and a
 * Recorder, sets up three placements and registers the Recorder. Tests call the service directly
 * and then step or advance frames, since callbacks are delivered at frame boundaries and land in
 * calls. A placement has to be initialized and past its delay before it can play, which ready()
 * takes care of.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/advertising.h"
#include "platform/ads/test_ad_screens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

const std::string kGame = "game-1";
const std::string kBanner = "banner-1";
const std::string kInter = "inter-1";
const std::string kReward = "reward-1";

// Writes every callback into a journal that outlives the world.
struct Recorder : Component, AdsListener {
  std::vector<std::string>* out = nullptr;
  std::function<void()> onFinish;
  void OnAdsReady(const std::string& id) override { out->push_back("ready " + id); }
  void OnAdsDidError(const std::string&) override { out->push_back("error"); }
  void OnAdsDidStart(const std::string& id) override { out->push_back("start " + id); }
  // The number in the entry is the ShowResult: in these tests 0 is a show that failed, 1 one
  // closed early and 2 one watched to the end.
  void OnAdsDidFinish(const std::string& id, ShowResult r) override {
    out->push_back("finish " + id + " " + std::to_string(static_cast<int>(r)));
    if (onFinish) onFinish();
  }
};

// Stands for the game below the advertisement: notes what input its Update still sees.
struct GameBelow : Component {
  int keys = 0, touches = 0, mousePresses = 0;
  void update() override {
    Input& in = engine().input();
    if (in.getKeyDown(Key::Left) || in.getKeyDown(Key::Escape)) ++keys;
    touches += in.touchCount();
    if (in.getMouseButtonDown(0)) ++mousePresses;
  }
};

struct Network {
  Headless h;
  std::vector<std::string> calls;
  Recorder* recorder = nullptr;
  GameBelow* game = nullptr;
  int gameClicks = 0;

  // The scene callback fills game and recorder, and the listener is registered through recorder
  // below, so the scene has to be built first. The button's listener captures this, so a Network
  // must stay where it was made.
  explicit Network(float readyDelay = 0.5f) {
    h.loadScene("Test", [this](Engine& e) {
      GameObject& canvas = e.world().createObject("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& b = e.world().createObject("GameButton", &canvas);
      auto& rt = b.addComponent<RectTransform>();
      rt.size = {600, 300};
      b.addComponent<Image>();
      b.addComponent<Button>().onClick.addListener([this] { ++gameClicks; });
      game = &e.world().createObject("Game").addComponent<GameBelow>();
      recorder = &e.world().createObject("Listener").addComponent<Recorder>();
      recorder->out = &calls;
    });
    sdk().settings().readyDelay = readyDelay;
    sdk().settings().games[kGame] = {
        {kBanner, PlacementKind::Banner}, {kInter, PlacementKind::Interstitial}, {kReward, PlacementKind::Rewarded}};
    sdk().addListener(*recorder);
  }
  Advertising& sdk() { return h.engine().service<Advertising>(); }
  // Goes just past the delay, 0.55 s with the default of 0.5, then empties the journal so that
  // tests see only what follows.
  void ready() {
    sdk().initialize(kGame, true);
    h.advance(sdk().settings().readyDelay + 0.05f);
    calls.clear();
  }
  int count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
  Text* textOf(const std::string& name) {
    GameObject* go = h.world().find(name);
    return go ? go->getComponent<Text>() : nullptr;
  }
};

TEST(AdsTestNetwork, PlacementsGetReadyAfterTheDelayOfRealTimeEvenWhilePaused) {
  Network n(1.0f);
  n.h.world().time().timeScale = 0.0f;  // the app was hidden a moment ago: game time stands still
  n.sdk().initialize(kGame, true);
  n.h.advance(0.9f);
  EXPECT_FALSE(n.sdk().isReady(kReward));
  EXPECT_TRUE(n.calls.empty());
  n.h.advance(0.2f);
  EXPECT_TRUE(n.sdk().isReady(kBanner));
  EXPECT_TRUE(n.sdk().isReady(kInter));
  EXPECT_TRUE(n.sdk().isReady(kReward));
  // The reports come in the order in which the placements were listed for the game.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"ready " + kBanner, "ready " + kInter, "ready " + kReward}));
  n.h.advance(2.0f);
  EXPECT_EQ(n.calls.size(), 3u) << "each placement is reported once";
}

TEST(AdsTestNetwork, InitialisationThatServesNothing) {
  struct Case {
    const char* what;
    std::string game;
    bool testMode;
  };
  // One second is twice the default delay, so a placement that was going to load would have done
  // so. The single error is the whole report.
  for (const Case& c : {Case{"live mode", kGame, false}, Case{"unknown game", "nobody", true}}) {
    Network n;
    n.sdk().initialize(c.game, c.testMode);
    n.h.advance(1.0f);
    EXPECT_FALSE(n.sdk().isReady(kReward)) << c.what;
    EXPECT_EQ(n.calls, std::vector<std::string>{"error"}) << c.what;
  }
}

TEST(AdsTestNetwork, InitialisingAgainWithTheSameGameChangesNothing) {
  Network n;
  n.ready();
  n.sdk().initialize(kGame, true);
  n.h.advance(1.0f);
  EXPECT_TRUE(n.calls.empty());
  EXPECT_TRUE(n.sdk().isReady(kReward));
}

TEST(AdsTestNetwork, CallbacksArriveAtTheNextFrameBoundaryNotInsideTheCall) {
  Network n;
  n.ready();
  // The service counts as showing as soon as show returns; only the listener has to wait for the
  // frame.
  n.sdk().show(kReward);
  EXPECT_TRUE(n.calls.empty());
  EXPECT_TRUE(n.sdk().isShowing());
  n.h.step();
  EXPECT_EQ(n.calls, std::vector<std::string>{"start " + kReward});
}

TEST(AdsTestNetwork, WatchedToTheEndFinishesAndClosedEarlySkips) {
  Network n;
  n.ready();
  n.sdk().show(kInter);
  n.h.step();
  // The bytes C2 B7 are the middle dot in UTF-8. An advertisement lasts 5 seconds and the label
  // gives the whole seconds left, so it reads 3 after 2 more seconds.
  EXPECT_EQ(n.textOf("TestAdCountdown")->text, "Ad \xC2\xB7 5");
  n.h.advance(2.0f);
  EXPECT_EQ(n.textOf("TestAdCountdown")->text, "Ad \xC2\xB7 3");
  ASSERT_TRUE(n.h.click("TestAdClose"));
  n.h.step();
  EXPECT_EQ(n.count("finish " + kInter + " 1"), 1);
  EXPECT_FALSE(n.sdk().isShowing());
  EXPECT_EQ(n.h.world().find("TestAd"), nullptr);

  // Waits out the 0.5 s reload and then clears the journal, so the ready report does not disturb
  // the exact comparison below.
  n.h.advance(0.6f);  // reloaded
  n.calls.clear();
  n.sdk().show(kReward);
  n.h.advance(5.0f);
  Transform* label = n.h.world().find("TestAdClose")->transform().find("Text");
  EXPECT_EQ(label->gameObject().getComponent<Text>()->text, "Close");
  EXPECT_EQ(n.count("finish " + kReward + " 2"), 0) << "finished only when closed";
  ASSERT_TRUE(n.h.click("TestAdClose"));
  n.h.step();
  EXPECT_EQ(n.calls, (std::vector<std::string>{"start " + kReward, "finish " + kReward + " 2"}));
}

TEST(AdsTestNetwork, AShownPlacementReloadsAMomentAfterItCloses) {
  Network n;
  n.ready();
  n.sdk().show(kReward);
  // A placement is used up by the call to show, not by the end of the advertisement.
  EXPECT_FALSE(n.sdk().isReady(kReward));
  n.h.step();
  n.sdk().closeAd();
  // The delay starts again at the close: at 0.4 s it is short of 0.5, and at 0.6 s it is past it.
  n.h.advance(0.4f);
  EXPECT_FALSE(n.sdk().isReady(kReward));
  n.h.advance(0.2f);
  EXPECT_TRUE(n.sdk().isReady(kReward));
  EXPECT_EQ(n.count("ready " + kReward), 1);
}

TEST(AdsTestNetwork, TheCountdownHoldsWhileTheAppIsHidden) {
  Network n;
  n.ready();
  n.sdk().show(kReward);
  n.h.engine().setAppShown(false);
  // Ten seconds would be twice the full length if hidden time counted. Only the one second after
  // the return does, which leaves 4 of 5.
  n.h.advance(10.0f);
  n.h.engine().setAppShown(true);
  n.h.advance(1.0f);
  n.sdk().closeAd();
  n.h.step();
  EXPECT_EQ(n.count("finish " + kReward + " 1"), 1) << "4 s were still left: skipped";
}

// A show that cannot play sends an error and then a finish with result 0, so a caller waiting for
// the finish is not left hanging. It must not disturb an advertisement already up.
TEST(AdsTestNetwork, EveryShowThatCannotPlayReportsOneFailure) {
  struct Case {
    const char* what;
    std::function<void(Network&)> setUp;
    std::string placement;
  };
  const Case cases[] = {
      {"not initialised", [](Network&) {}, kReward},
      {"not ready yet", [](Network& n) { n.sdk().initialize(kGame, true); }, kReward},
      {"unknown placement", [](Network& n) { n.ready(); }, "nothing"},
      {"a banner", [](Network& n) { n.ready(); }, kBanner},
      {"failure mode",
       [](Network& n) {
         n.ready();
         n.sdk().settings().failShows = true;
       },
       kReward},
      {"another one up",
       [](Network& n) {
         n.ready();
         n.sdk().show(kInter);
         n.h.step();
         n.calls.clear();
       },
       kReward},
  };
  for (const Case& c : cases) {
    Network n;
    c.setUp(n);
    // Only the last case has an advertisement up beforehand, and there the interstitial must still
    // be the one showing afterwards.
    bool wasShowing = n.sdk().isShowing();
    n.sdk().show(c.placement);
    // A single frame is far shorter than the ready delay, so the case that is not ready yet gets
    // no ready reports mixed in.
    n.h.step();
    EXPECT_EQ(n.calls, (std::vector<std::string>{"error", "finish " + c.placement + " 0"})) << c.what;
    EXPECT_EQ(n.sdk().isShowing(), wasShowing) << c.what;
    EXPECT_EQ(n.sdk().showingPlacement(), wasShowing ? kInter : "") << c.what;
  }
}

TEST(AdsTestNetwork, TheAdvertisementTakesEveryInputUntilItHasClosed) {
  Network n;
  n.ready();
  n.sdk().show(kReward);
  n.h.step();
  ASSERT_NE(n.h.world().find("TestAd"), nullptr);
  // The game's button lies under the advertisement's panel.
  ASSERT_TRUE(n.h.click("GameButton"));
  n.h.pressKey(Key::Left);
  n.h.swipe({300, 900}, {800, 900});
  // The click was carried out at the button's place but landed on the panel, so the button's own
  // listener did not run.
  EXPECT_EQ(n.gameClicks, 0);
  EXPECT_EQ(n.game->keys, 0);
  EXPECT_EQ(n.game->touches, 0);
  EXPECT_EQ(n.game->mousePresses, 0);
  EXPECT_TRUE(n.sdk().isShowing());

  n.h.input().setMouseAsTouch(true);  // the closing click is also a tap; it must not reach the game
  ASSERT_TRUE(n.h.click("TestAdClose"));
  EXPECT_FALSE(n.sdk().isShowing());
  EXPECT_EQ(n.game->touches, 0);
  EXPECT_EQ(n.game->mousePresses, 0);

  // The same key and click now get through, which shows that it was the advertisement that held
  // them back before.
  n.h.pressKey(Key::Left);
  ASSERT_TRUE(n.h.click("GameButton"));
  EXPECT_EQ(n.game->keys, 1);
  EXPECT_EQ(n.gameClicks, 1);
}

TEST(AdsTestNetwork, EscapeClosesTheAdvertisementWithoutReachingTheGame) {
  Network n;
  n.ready();
  n.sdk().show(kInter);
  n.h.step();
  // The counter below also counts Escape, so a press that both closed the advertisement and
  // reached the game would show as 1.
  n.h.pressKey(Key::Escape);
  EXPECT_FALSE(n.sdk().isShowing());
  EXPECT_EQ(n.game->keys, 0);
  EXPECT_EQ(n.count("finish " + kInter + " 1"), 1);
}

TEST(AdsTestNetwork, TheAdvertisementAndTheBannerOutliveASceneLoad) {
  Network n;
  n.ready();
  n.sdk().showBanner(kBanner);
  n.sdk().show(kReward);
  n.h.loadScene("Other", [](Engine&) {});
  EXPECT_NE(n.h.world().find("TestAd"), nullptr);
  EXPECT_TRUE(n.sdk().bannerVisible());
  n.h.step();
  n.sdk().closeAd();
  n.h.step();
  EXPECT_FALSE(n.sdk().isShowing());
}

TEST(AdsTestNetwork, TheBannerIsASlimLabelledStripAtTheBottomCentre) {
  Network n;
  n.ready();
  n.sdk().setBannerPosition(BannerPosition::BottomCenter);
  n.sdk().showBanner(kBanner);
  ASSERT_TRUE(n.sdk().bannerVisible());
  GameObject* strip = n.h.world().find("TestBannerStrip");
  ASSERT_NE(strip, nullptr);
  // Three screen shapes, 9:16, 3:4 and 9:20. Sizes are in canvas units with y running upwards, so
  // a strip at the bottom has its lower edge at 0. For 1080 by 1920 it may be 134.4 units high at
  // most.
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1440, 1920}, std::pair{720, 1600}}) {
    CanvasFrame frame = CanvasFrame::forScreen(w, h);
    UiRect r = rectOf(*strip, frame);
    EXPECT_FLOAT_EQ(r.min.y, 0.0f);
    EXPECT_FLOAT_EQ(r.center().x, frame.size.x * 0.5f);
    EXPECT_LE(r.size.y, frame.size.y * 0.07f) << "slim: it must leave the board alone";
  }
  Transform* label = strip->transform().find("Text");
  EXPECT_NE(label->gameObject().getComponent<Text>()->text.find("Test ad"), std::string::npos);
  EXPECT_EQ(canvasOf(*strip)->sortingOrder, kTestBannerSortingOrder);

  // The strip is already up, so the new position has to move the existing object; strip is still
  // the same pointer.
  n.sdk().setBannerPosition(BannerPosition::TopCenter);
  UiRect top = rectOf(*strip, CanvasFrame::forScreen(1080, 1920));
  EXPECT_FLOAT_EQ(top.min.y + top.size.y, 1920.0f);
  n.sdk().hideBanner();
  EXPECT_FALSE(n.sdk().bannerVisible());
}

TEST(AdsTestNetwork, ABannerThatIsNotReadyOrNotABannerIsNotShown) {
  Network n;
  n.sdk().initialize(kGame, true);
  // Too early, which gives the first error. The request is not kept: the banner is ready a second
  // later and still does not appear.
  n.sdk().showBanner(kBanner);
  n.h.advance(1.0f);
  // Ready by now, but a rewarded placement and no banner, which gives the second error.
  n.sdk().showBanner(kReward);
  n.h.step();
  EXPECT_FALSE(n.sdk().bannerVisible());
  EXPECT_EQ(n.count("error"), 2);
}

TEST(AdsTestNetwork, CallbacksNeverReachADestroyedListener) {
  Network n;
  n.ready();
  // A second listener whose finish destroys the first before the first's turn.
  std::vector<std::string> other;
  GameObject& killerObject = n.h.world().createObject("Killer");
  auto& killer = killerObject.addComponent<Recorder>();
  killer.out = &other;
  n.sdk().addListener(killer);
  n.sdk().addListener(killer);  // registering twice does not call twice
  n.sdk().show(kInter);
  n.h.step();
  EXPECT_EQ(other, std::vector<std::string>{"start " + kInter});
  EXPECT_EQ(n.count("start " + kInter), 1);

  // Destroyed while the advertisement is up and without removeListener. The finish must pass it by
  // and still reach the second listener.
  n.h.world().destroyImmediate(n.recorder->gameObject());
  n.sdk().closeAd();
  n.h.steps(2);
  EXPECT_EQ(n.count("finish " + kInter + " 1"), 0);
  EXPECT_EQ(other.back(), "finish " + kInter + " 1");

  // This listener asks for its own destruction from inside its callback, while the service is
  // still delivering.
  killer.onFinish = [&] { n.h.world().destroy(killerObject); };
  n.h.advance(0.6f);
  n.sdk().show(kInter);
  n.h.step();
  n.sdk().closeAd();
  n.h.steps(3);  // destroyed at the end of the frame that delivered the finish
  // With failShows set the next show reports at once instead of needing a loaded placement. A
  // listener still registered would add an error and a finish to other.
  n.sdk().settings().failShows = true;
  size_t seen = other.size();
  n.sdk().show(kReward);
  n.h.steps(2);
  EXPECT_EQ(other.size(), seen);
}

TEST(AdsTestNetwork, AListenerThatThrowsEndsOnlyItsOwnCallback) {
  struct Thrower : Component, AdsListener {
    void OnAdsReady(const std::string&) override { throw std::runtime_error("boom"); }
    void OnAdsDidError(const std::string&) override {}
    void OnAdsDidStart(const std::string&) override {}
    void OnAdsDidFinish(const std::string&, ShowResult) override {}
  };
  Network n;
  auto& thrower = n.h.world().createObject("Thrower").addComponent<Thrower>();
  Advertising& sdk = n.sdk();
  // Taking the recorder out and adding it again puts it behind the thrower, so the exception comes
  // before its turn. It must still get its report, and the text of the exception must reach the
  // log.
  sdk.removeListener(*n.recorder);
  sdk.addListener(thrower);
  sdk.addListener(*n.recorder);
  sdk.initialize(kGame, true);
  n.h.advance(1.0f);
  EXPECT_EQ(n.count("ready " + kReward), 1);
  EXPECT_TRUE(n.h.log().contains("boom"));
}

}  // namespace
}  // namespace twofold
