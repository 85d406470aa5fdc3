/*
 * Plays the part of an ad network inside the game, with timers and test screens instead of network
 * traffic. Requests are logged, checked against the slots that initialize fills, and answered only
 * by queued events. The before-update hook then moves the timers on, closes a showing ad on
 * Escape, withholds input from the game under it, and delivers the queue. A full-screen slot goes
 * from loading to ready to showing and back to loading, and the name of the showing placement is
 * what marks an ad as open.
 */
#include "platform/ads/advertising.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ads/test_ad_screens.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// The ad network's published test identifiers. A real network always answers them with test
// advertisements; our test network does the same.
Advertising::Settings defaultSettings() {
  Advertising::Settings s;
  // Initialize copies this list into the slots once, so placements added to the settings
  // afterwards do not reach a game already initialised.
  s.games["ca-app-pub-3940256099942544~3347511713"] = {
      {"ca-app-pub-3940256099942544/6300978111", PlacementKind::Banner},
      {"ca-app-pub-3940256099942544/1033173712", PlacementKind::Interstitial},
      {"ca-app-pub-3940256099942544/5224354917", PlacementKind::Rewarded},
  };
  return s;
}

const char* positionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Center: return "Center";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomCenter: return "BottomCenter";
    case BannerPosition::BottomRight: return "BottomRight";
  }
  return "?";
}

}  // namespace

Advertising::Advertising(Engine& engine) : engine_(engine), settings_(defaultSettings()) {
  // Both hooks capture this object, so it must live as long as the engine may call them.
  engine_.onBeforeUpdate([this] { beforeUpdate(); });
  engine_.addDeadline([this] { return nextDue(); });
}

Advertising::~Advertising() = default;

double Advertising::now() const { return engine_.time().unscaledTime; }

void Advertising::addListener(Component& owner, AdsListener& listener) {
  // An entry whose owner is gone does not count as a duplicate, so a new listener that happens to
  // sit at the same address can still register.
  for (const Entry& e : listeners_)
    if (e.listener == &listener && e.owner) return;
  listeners_.push_back({Ref<Component>(owner), &listener});
}

void Advertising::removeListener(const AdsListener& listener) {
  std::erase_if(listeners_, [&](const Entry& e) { return e.listener == &listener; });
}

void Advertising::initialize(const std::string& gameId, bool testMode) {
  // Logged ahead of the checks, so refused requests appear in the record too.
  requests_.push_back("initialize " + gameId + (testMode ? " test" : " live"));
  if (initialized_) {
    if (gameId != gameId_) post(Event::Kind::Error, "Already initialised for game '" + gameId_ + "'");
    return;
  }
  // A refusal here or below leaves the service uninitialised, so a later valid call can still
  // succeed.
  if (!testMode) {
    post(Event::Kind::Error, "Live advertisements are not available: this build has only the test network");
    return;
  }
  auto game = settings_.games.find(gameId);
  if (game == settings_.games.end()) {
    post(Event::Kind::Error, "Unknown game identifier '" + gameId + "'");
    return;
  }
  initialized_ = true;
  gameId_ = gameId;
  // The delay is added now, not looked up later: at time 10.0 with a delay of 0.5 the slot is due
  // at 10.5, whatever the setting becomes meanwhile.
  for (const Placement& p : game->second) slots_[p.id] = {p.kind, State::Loading, now() + settings_.readyDelay};
}

bool Advertising::isReady(const std::string& placementId) const {
  auto it = slots_.find(placementId);
  return it != slots_.end() && it->second.state == State::Ready;
}

void Advertising::show(const std::string& placementId) {
  requests_.push_back("show " + placementId);
  // The first check that fails picks the message. None of them touches the slot, so a ready
  // placement stays ready after a failed show.
  if (!initialized_) return fail(placementId, "the advertising SDK is not initialised");
  auto it = slots_.find(placementId);
  if (it == slots_.end()) return fail(placementId, "no such placement");
  Slot& slot = it->second;
  if (slot.kind == PlacementKind::Banner) return fail(placementId, "a banner is not shown full-screen");
  if (!showing_.empty()) return fail(placementId, "another advertisement is showing");
  if (slot.state != State::Ready) return fail(placementId, "not ready");
  if (settings_.failShows) return fail(placementId, "the test network is set to fail");
  slot.state = State::Showing;
  openAd(placementId, slot.kind);
  post(Event::Kind::Start, placementId);
}

// Queues the error first and the Failed finish second, and listeners hear them in that order.
void Advertising::fail(const std::string& placementId, const std::string& why) {
  post(Event::Kind::Error, "Placement '" + placementId + "': " + why);
  post(Event::Kind::Finish, placementId, ShowResult::Failed);
}

void Advertising::openAd(const std::string& placementId, PlacementKind kind) {
  showing_ = placementId;
  // A negative length becomes zero, which counts as watched to the end at once.
  remaining_ = std::max(0.0f, settings_.adLength);
  TestAdScreen screen = buildTestAdScreen(engine_.world(), kind, [this] { closeAd(); });
  ad_ = screen.root;
  countdown_ = screen.countdown;
  closeLabel_ = screen.closeLabel;
  // The timers need showing_ and ad_ set by now. This call already takes off the current frame's
  // time: 5.0 less 0.02 leaves 4.98, still shown as 5.
  advanceTimers();  // shows the countdown from the first frame
}

void Advertising::closeAd() {
  if (showing_.empty()) return;
  // By the time the hook runs, a click on the close button has already emptied showing_; this
  // frame number is what still keeps the rest of the frame's input from the game.
  closedFrame_ = engine_.frame();
  endShow(remaining_ <= 0.0f ? ShowResult::Finished : ShowResult::Skipped);
}

void Advertising::endShow(ShowResult result) {
  // Cleared first, so a further closeAd returns early and cannot post a second finish.
  std::string id = std::exchange(showing_, std::string());
  if (auto it = slots_.find(id); it != slots_.end()) {
    it->second.state = State::Loading;
    it->second.readyAt = now() + settings_.readyDelay;
  }
  if (GameObject* ad = ad_.get()) {
    ad->setActive(false);
    engine_.world().destroy(*ad);
  }
  ad_.reset();
  post(Event::Kind::Finish, id, result);
}

void Advertising::setBannerPosition(BannerPosition position) {
  requests_.push_back(std::string("setBannerPosition ") + positionName(position));
  // Kept even when no banner exists yet; showBanner applies it.
  bannerPosition_ = position;
  if (banner_) placeBanner();
}

void Advertising::showBanner(const std::string& placementId) {
  requests_.push_back("showBanner " + placementId);
  auto it = slots_.find(placementId);
  if (it == slots_.end() || it->second.kind != PlacementKind::Banner) {
    post(Event::Kind::Error, "Placement '" + placementId + "' is not a banner");
    return;
  }
  if (it->second.state != State::Ready) {
    post(Event::Kind::Error, "Placement '" + placementId + "': not ready");
    return;
  }
  // One banner object serves every banner placement and is built again only if it is gone. The
  // slot stays ready, so a hidden banner can come back without reloading.
  if (!banner_) banner_ = buildTestBanner(engine_.world());
  bannerId_ = placementId;
  placeBanner();
  banner_->setActive(true);
}

void Advertising::hideBanner() {
  requests_.push_back("hideBanner");
  if (banner_) banner_->setActive(false);
}

bool Advertising::bannerVisible() const { return banner_ && banner_->activeSelf(); }

// Needs an existing banner, which both callers make sure of.
void Advertising::placeBanner() { placeTestBanner(*banner_, bannerPosition_); }

void Advertising::post(Event::Kind kind, std::string text, ShowResult result) {
  queue_.push_back({kind, std::move(text), result});
}

void Advertising::beforeUpdate() {
  // Timers run before Escape is read, so closing on the frame the countdown reaches zero counts as
  // finished. Escape is read before input is swallowed, which would release it, and delivery comes
  // last so this frame's events go out at once.
  advanceTimers();
  if (!showing_.empty() && engine_.input().getKeyDown(Key::Escape)) closeAd();
  if (!showing_.empty() || closedFrame_ == engine_.frame()) swallowInput();
  deliver();
}

void Advertising::advanceTimers() {
  double t = now();
  for (auto& [id, slot] : slots_)
    if (slot.state == State::Loading && t >= slot.readyAt) {
      slot.state = State::Ready;
      post(Event::Kind::Ready, id);
    }
  if (showing_.empty()) return;
  if (!ad_) {
    // Someone removed the advertisement's objects: end the show rather than hang in it.
    endShow(remaining_ <= 0.0f ? ShowResult::Finished : ShowResult::Skipped);
    return;
  }
  // At zero the ad stays open with its closing text until the player closes it.
  if (engine_.appShown()) remaining_ = std::max(0.0f, remaining_ - engine_.time().unscaledDeltaTime);
  // Rounding up means 4.2 reads as 5 and 0.1 as 1, so the countdown never shows 0.
  if (remaining_ > 0.0f) {
    if (countdown_)
      countdown_->text =
          fill(tr("Ad \xC2\xB7 {seconds}"), {{"seconds", std::to_string(static_cast<int>(std::ceil(remaining_)))}});
  } else {
    if (countdown_) countdown_->text = tr("Thanks for watching");
    if (closeLabel_) closeLabel_->text = tr("Close");
  }
}

double Advertising::nextDue() const {
  // A showing advertisement counts down frame by frame; posted events go out next frame.
  if (!showing_.empty() || !queue_.empty()) return now();
  // Infinity means no timer needs a frame; otherwise the earliest loading slot wins, 10.5 over
  // 12.0.
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [id, slot] : slots_)
    if (slot.state == State::Loading) due = std::min(due, slot.readyAt);
  return due;
}

// The pointer has already had this frame (the advertisement's button needs it); what remains
// is dropped so no key, swipe or press reaches the game below. The keys that walk and press
// buttons stay: the keyboard's focus can only reach the advertisement's own button now.
void Advertising::swallowInput() {
  Input& in = engine_.input();
  auto navigates = [](Key k) { return k == Key::Tab || k == Key::Shift || k == Key::Return || k == Key::Space; };
  std::vector<Key> pressedNow;
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    if (!in.getKey(k)) continue;
    if (!navigates(k)) {
      in.releaseKey(k);
    } else if (in.getKeyDown(k)) {
      // A navigation key pressed this frame is released here and pressed again after beginFrame,
      // which would otherwise wipe its press. One held from earlier is left alone.
      in.releaseKey(k);
      pressedNow.push_back(k);
    }
  }
  std::vector<int> fingers;
  // The ids are gathered first so that cancelling does not change the list being walked.
  for (const Touch& t : in.touches()) fingers.push_back(t.fingerId);
  for (int f : fingers) in.touchCancel(f);
  in.beginFrame();  // clears presses, releases and typed text; drops the cancelled touches
  for (Key k : pressedNow) in.pressKey(k);
}

void Advertising::deliver() {
  if (queue_.empty()) return;
  std::vector<Event> events;
  events.swap(queue_);  // what the callbacks post waits for the next frame
  std::erase_if(listeners_, [](const Entry& e) { return !e.owner; });
  // Callbacks may add or remove listeners, so a copy is walked; one added meanwhile hears only
  // later batches.
  std::vector<Entry> targets = listeners_;
  World& world = engine_.world();
  // Each event reaches all its listeners before the next one starts, which keeps the order of
  // posting.
  for (const Event& ev : events)
    for (const Entry& target : targets) {
      // Checked per call: an earlier callback may have destroyed or removed this listener.
      Component* owner = target.owner.get();
      if (!owner) continue;
      bool registered = std::any_of(listeners_.begin(), listeners_.end(),
                                    [&](const Entry& e) { return e.listener == target.listener; });
      if (!registered) continue;
      AdsListener* l = target.listener;
      switch (ev.kind) {
        case Event::Kind::Ready: world.guarded(owner, "OnAdsReady", [&] { l->OnAdsReady(ev.text); }); break;
        case Event::Kind::Error: world.guarded(owner, "OnAdsDidError", [&] { l->OnAdsDidError(ev.text); }); break;
        case Event::Kind::Start: world.guarded(owner, "OnAdsDidStart", [&] { l->OnAdsDidStart(ev.text); }); break;
        case Event::Kind::Finish:
          world.guarded(owner, "OnAdsDidFinish", [&] { l->OnAdsDidFinish(ev.text, ev.result); });
          break;
      }
    }
}

}  // namespace twofold
