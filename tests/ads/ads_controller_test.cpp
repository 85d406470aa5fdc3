/*
 * Runs the ad controller in a menu scene against a simulated advertising service and checks the
 * requests it makes and the warnings it logs. The service reports its placements ready only after
 * a set delay, so a test advances the clock past it when it needs a loaded ad and stays short of
 * it when it does not. The later tests reload the scene or run two games at once to check that
 * each game keeps one controller.
 */
#include "ads/ads_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ads/advertising.h"
#include "scenes/ads_content.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// This has to follow the controller's wording: with a stale text, the checks that expect no
// warning would pass without proving anything.
const char* const kWarning = "The ad did not finish due to an error.";

// A menu that holds nothing but the scene's ad controller.
struct Menu {
  Headless h;
  explicit Menu(float readyDelay = 0.5f) {
    // Set before the scene loads, because loading it already makes the controller initialise the
    // SDK.
    sdk().settings().readyDelay = readyDelay;
    h.loadScene("Menu", [](Engine& e) { addAdsController(e); });
  }
  Advertising& sdk() { return h.engine().service<Advertising>(); }
  AdsController& ads() { return *AdsController::instance(h.engine()); }
  int requests(const std::string& r) {
    const auto& all = sdk().requests();
    return static_cast<int>(std::count(all.begin(), all.end(), r));
  }
  // Searching backwards from position 0 can match only at the start. The space in the prefix "show
  // " keeps "showBanner" requests out of the count.
  int requestsStartingWith(const std::string& prefix) {
    const auto& all = sdk().requests();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
  }
};

TEST(AdsController, InitialisesTheSdkWithTheScenesIdentifiersAndTestMode) {
  {
    Menu m;
    ASSERT_TRUE(AdsController::instance(m.h.engine()));
    EXPECT_TRUE(m.ads().gameObject().persistent());
    // The whole list is compared, so this also proves that nothing but the initialisation is
    // requested before a placement is ready.
    EXPECT_EQ(m.sdk().requests(), std::vector<std::string>{"initialize " + m.ads().AppId + " test"});
  }

  // Other identifiers in the scene reach the SDK unchanged: nothing is built into the controller.
  Headless h;
  Advertising& sdk = h.engine().service<Advertising>();
  // The game and its banner are made known to the service before the scene load that initialises
  // it.
  sdk.settings().games["our-game"] = {{"our-banner", PlacementKind::Banner}};
  h.loadScene("Menu", [](Engine& e) {
    auto& ads = e.world().createObject("AdsController").addComponent<AdsController>();
    ads.AppId = "our-game";
    ads.BannerId = "our-banner";
    ads.testMode = true;
  });
  h.advance(0.6f);
  EXPECT_EQ(sdk.requests(), (std::vector<std::string>{"initialize our-game test", "setBannerPosition BottomCenter",
                                                      "showBanner our-banner"}));
}

TEST(AdsController, ShowsTheBannerAtTheBottomCentreOnEveryReadyReportOfTheBanner) {
  Menu m;
  EXPECT_FALSE(m.sdk().bannerVisible()) << "not at initialisation";
  m.h.advance(0.6f);
  EXPECT_TRUE(m.sdk().bannerVisible());
  EXPECT_EQ(m.sdk().bannerPosition(), BannerPosition::BottomCenter);
  EXPECT_EQ(m.requests("setBannerPosition BottomCenter"), 1);
  EXPECT_EQ(m.requests("showBanner " + m.ads().BannerId), 1);

  // The reports are made by hand here: those for the other two placements must leave both counts
  // at 1, and the banner's own raises them to 2.
  m.ads().OnAdsReady(m.ads().InterstitialId);
  m.ads().OnAdsReady(m.ads().RewardId);
  EXPECT_EQ(m.requestsStartingWith("setBannerPosition"), 1);
  EXPECT_EQ(m.requestsStartingWith("showBanner"), 1);
  m.ads().OnAdsReady(m.ads().BannerId);
  EXPECT_EQ(m.requests("setBannerPosition BottomCenter"), 2);
  EXPECT_EQ(m.requests("showBanner " + m.ads().BannerId), 2);
}

TEST(AdsController, ShowRewardAsksTheSdkOnlyWhenTheRewardIsReady) {
  Menu m;
  EXPECT_FALSE(m.ads().isRewardLoaded());
  // Too early, a reward is dropped by the controller itself: no request reaches the SDK, and so no
  // warning follows.
  m.ads().ShowReward();
  m.h.step();
  EXPECT_EQ(m.requestsStartingWith("show "), 0);
  EXPECT_EQ(m.h.log().count(kWarning), 0);

  m.h.advance(0.6f);
  EXPECT_TRUE(m.ads().isRewardLoaded());
  m.ads().ShowReward();
  EXPECT_EQ(m.requests("show " + m.ads().RewardId), 1);
  EXPECT_EQ(m.sdk().showingPlacement(), m.ads().RewardId);
  EXPECT_FALSE(m.ads().isRewardLoaded()) << "the reward on screen is used up";
}

TEST(AdsController, AFailedAdvertisementLogsOneWarningAndASkippedOneNothing) {
  struct Case {
    const char* what;
    bool ready;
    bool failShows;
    bool interstitial;
    int warnings;
  };
  // The interstitial is passed to the SDK even before it is ready, and that failure gives the
  // warning. A reward is asked for only once ready, so its two cases wait first and then differ in
  // failShows alone.
  for (const Case& c : {Case{"interstitial asked before ready", false, false, true, 1},
                        Case{"failure mode", true, true, false, 1}, Case{"skipped", true, false, false, 0}}) {
    Menu m;
    if (c.ready) m.h.advance(0.6f);
    m.sdk().settings().failShows = c.failShows;
    if (c.interstitial)
      m.ads().ShowInterstitial();
    else
      m.ads().ShowReward();
    EXPECT_EQ(m.requestsStartingWith("show "), 1) << c.what;
    m.h.step();
    m.sdk().closeAd();  // closes early when one is up
    m.h.steps(3);
    EXPECT_EQ(m.h.log().count(kWarning), c.warnings) << c.what;
    // All warnings together must equal the count of the known one, so no other warning may appear
    // beside it.
    EXPECT_EQ(m.h.log().warnings(), c.warnings) << c.what;
  }
}

TEST(AdsController, AFinishedAdvertisementOutsideTheGameSceneIsHarmless) {
  Menu m;
  m.h.advance(0.6f);
  m.ads().ShowReward();
  // Long enough for the advertisement to count as finished, where the skipped case above closes it
  // after one frame.
  m.h.advance(5.1f);
  m.sdk().closeAd();
  m.h.steps(2);
  // Demanding the Info level on each line rules out errors as well as warnings.
  for (const auto& line : m.h.log().lines()) EXPECT_EQ(line.level, Log::Level::Info) << line.text;
}

TEST(AdsController, ASecondControllerInAReloadedMenuRemovesItselfAndIsNeverCalled) {
  // The delay of a full second keeps the banner from getting ready during the few frames of the
  // reload, so its report comes after the copy has gone.
  Menu m(1.0f);
  AdsController* first = &m.ads();
  m.h.step();
  m.h.engine().loadScene("Menu");
  m.h.step();  // the reload: a second controller registers and initialises, then goes
  // The copy initialises the SDK before it removes itself, hence two requests although one
  // controller stays.
  EXPECT_EQ(m.requestsStartingWith("initialize "), 2);
  EXPECT_EQ(AdsController::instance(m.h.engine()), first);
  m.h.step();
  auto all = m.h.world().findObjectsOfType<AdsController>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], first);

  m.h.advance(1.0f);  // the banner gets ready only now: one controller answers
  // A copy still listening would have made this 2.
  EXPECT_EQ(m.requestsStartingWith("showBanner"), 1);
  EXPECT_EQ(m.requestsStartingWith("setBannerPosition"), 1);
}

// Two games side by side each keep their own controller: one game's controller is no reason
// for the other's to go, and a reload in the first still drops its copy.
TEST(AdsController, TwoGamesSideBySideEachKeepTheirOwnController) {
  Menu first, second;
  first.h.advance(0.6f);
  second.h.advance(0.6f);
  for (Menu* m : {&first, &second}) {
    auto all = m->h.world().findObjectsOfType<AdsController>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(AdsController::instance(m->h.engine()), all[0]);
    EXPECT_TRUE(m->sdk().bannerVisible()) << "each game's controller answers its own SDK";
  }
  // Only the first game is reloaded; the second must still find its own controller at the end.
  AdsController* kept = &first.ads();
  first.h.engine().loadScene("Menu");
  first.h.steps(2);
  auto all = first.h.world().findObjectsOfType<AdsController>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], kept);
  EXPECT_EQ(AdsController::instance(first.h.engine()), kept);
  EXPECT_EQ(AdsController::instance(second.h.engine()), &second.ads());
}

TEST(AdsController, LiveModeGetsNoAdvertisements) {
  Headless h;
  h.loadScene("Menu", [](Engine& e) {
    addAdsController(e);
    // Changed while the scene is being built, which is early enough for the initialisation request
    // to say live.
    e.world().find("AdsController")->getComponent<AdsController>()->testMode = false;
  });
  h.advance(1.0f);
  // "initialize " is 11 characters long, so this compares the request's name and leaves the
  // identifier after it open.
  EXPECT_EQ(h.engine().service<Advertising>().requests().front().substr(0, 11), "initialize ");
  EXPECT_NE(h.engine().service<Advertising>().requests().front().find(" live"), std::string::npos);
  EXPECT_FALSE(AdsController::instance(h.engine())->isRewardLoaded());
  EXPECT_FALSE(h.engine().service<Advertising>().bannerVisible());
}

}  // namespace
}  // namespace twofold
