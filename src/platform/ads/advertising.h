#pragma once
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace twofold {

class Button;
class Component;
class Engine;
class GameObject;
class Text;

// How a full-screen advertisement ended, as the finish callback reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

enum class PlacementKind { Banner, Interstitial, Rewarded };

// What the advertising SDK tells the game. Callbacks arrive on the main thread at a fixed point
// of the frame (after the pointer, before Update), never inside the call that caused them.
class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsDidError(const std::string& message) = 0;
  virtual void OnAdsDidStart(const std::string& placementId) = 0;
  virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

// The advertising SDK, as an engine service (`engine.service<Advertising>()`). Behind it sits the
// local test network: it makes no network traffic at all and serves test advertisements only.
//
// - Readiness: after `initialize`, every placement of the game becomes ready `readyDelay` real
//   (unscaled) seconds later, so a paused game still gets its ads; a shown placement is not ready
//   until it has reloaded, `readyDelay` after its advertisement closed.
// - A show opens a full-screen test advertisement on top of everything. While it is up (and in
//   the frame it closes) the frame's keys, touches and mouse presses are swallowed before Update,
//   so only the advertisement's own button can be used; the keys that walk and press buttons
//   (Tab, Shift, Return, Space) stay, for the keyboard's focus to reach that button. It counts down `adLength` real
//   seconds (paused while the app is hidden): closed early it is skipped, closed after the countdown it is finished.
//   Escape closes it like its button.
// - The banner is a slim strip at the chosen edge of the screen, labelled as a test ad.
class Advertising {
 public:
  struct Placement {
    std::string id;
    PlacementKind kind = PlacementKind::Interstitial;
  };
  // Knobs for tests and automation; changes apply to later requests.
  struct Settings {
    bool failShows = false;  // every show fails, as with a network error
    float readyDelay = 0.5f;
    float adLength = 5.0f;
    // The test network's catalogue: the placements each game identifier has. Starts with the
    // published test game, so the published test identifiers always get test ads.
    std::map<std::string, std::vector<Placement>> games;
  };

  explicit Advertising(Engine& engine);
  ~Advertising();
  Advertising(const Advertising&) = delete;
  Advertising& operator=(const Advertising&) = delete;

  // Listeners are held weakly through their component: a destroyed one is never called.
  void addListener(Component& owner, AdsListener& listener);
  template <class T>
  requires std::is_base_of_v<Component, T> && std::is_base_of_v<AdsListener, T>
  void addListener(T& listener) { addListener(static_cast<Component&>(listener), static_cast<AdsListener&>(listener)); }
  void removeListener(const AdsListener& listener);

  // A second call with the same game changes nothing; another game is refused with an error.
  void initialize(const std::string& gameId, bool testMode);
  bool isInitialized() const { return initialized_; }
  bool isReady(const std::string& placementId) const;
  // The outcome always arrives through OnAdsDidFinish; a placement that is not ready, unknown or
  // a banner, a show while another is up, and the failure setting all report Failed.
  void show(const std::string& placementId);
  void setBannerPosition(BannerPosition position);
  void showBanner(const std::string& placementId);
  void hideBanner();

  Settings& settings() { return settings_; }

  // --- what the test network can tell tests and the automation dump ---
  bool isShowing() const { return !showing_.empty(); }
  const std::string& showingPlacement() const { return showing_; }
  bool bannerVisible() const;
  BannerPosition bannerPosition() const { return bannerPosition_; }
  // Every request received, in order: "initialize <game> <test|live>", "show <id>",
  // "setBannerPosition <n>", "showBanner <id>", "hideBanner".
  const std::vector<std::string>& requests() const { return requests_; }
  // Closes the full-screen advertisement as its button would.
  void closeAd();

 private:
  enum class State { Loading, Ready, Showing };
  struct Slot {
    PlacementKind kind;
    State state = State::Loading;
    double readyAt = 0.0;
  };
  struct Entry {
    Ref<Component> owner;
    AdsListener* listener = nullptr;
  };
  struct Event {
    enum class Kind { Ready, Error, Start, Finish } kind;
    std::string text;
    ShowResult result = ShowResult::Failed;
  };

  void beforeUpdate();
  void advanceTimers();
  double nextDue() const;  // for a frame loop that sleeps: when the timers next need a frame
  void swallowInput();
  void deliver();
  void post(Event::Kind kind, std::string text, ShowResult result = ShowResult::Failed);
  void fail(const std::string& placementId, const std::string& why);
  void openAd(const std::string& placementId, PlacementKind kind);
  void endShow(ShowResult result);
  void placeBanner();
  double now() const;

  Engine& engine_;
  Settings settings_;
  bool initialized_ = false;
  std::string gameId_;
  std::map<std::string, Slot> slots_;
  std::vector<Entry> listeners_;
  std::vector<Event> queue_;
  std::vector<std::string> requests_;

  std::string showing_;  // the placement on screen; empty when none
  float remaining_ = 0.0f;
  long long closedFrame_ = -1;  // the frame whose input the closing click belongs to
  Ref<GameObject> ad_;
  Ref<Text> countdown_;
  Ref<Text> closeLabel_;

  Ref<GameObject> banner_;
  std::string bannerId_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
};

}  // namespace twofold
