/*
 * Runs the scene: it owns the objects, takes components through their callbacks and resumes their
 * routines. Creation callbacks are held back while a build is open. destroy() only queues, and
 * endFrame() carries the queue out and frees the memory that kill() and killComponent() park in
 * the graveyards. Callbacks may add, switch off or destroy things in the middle of a walk, so many
 * loops go by index or over a copy and recheck their target. beginFrame() sets the clock that
 * fixed steps and timed routines are measured against.
 */
#include "platform/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeinfo>

namespace twofold {

// Scheduling record of one routine. It is held by pointer, so a reference to it stays good when
// the routine begins others and the list grows. `running` is set only inside resume(); a stop
// during that time just clears `owner`, because a coroutine that is executing must not be
// destroyed.
struct World::RoutineEntry {
  RoutineId id;
  Component* owner = nullptr;  // cleared when stopped; owners stop their routines before dying
  Routine::Handle handle;
  // Set to one past the current frame after each step, so the scheduler does not step a routine
  // twice in a frame, even after waitSeconds(0).
  long long readyFrame = 0;
  double resumeAt = 0.0;
  bool running = false;
  bool finished = false;
};

namespace {
// Slack for rounding in summed frame times, so a moment missed by a hair counts as reached instead
// of costing one more frame.
constexpr double kTimeEpsilon = 1e-6;

template <class T>
void compact(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}
}  // namespace

World::World(Log& log) : log_(log) {}

World::~World() {
  // Tear down in hierarchy order so every component sees onDisable/onDestroy while the
  // world is still whole.
  std::vector<GameObject*> roots = roots_;
  // kill() takes each root out of roots_, hence the copy. A root that a callback destroyed
  // meanwhile is still readable, as its memory waits in the graveyard.
  for (GameObject* root : roots)
    if (root->alive()) kill(*root);
  // Handles do not free their coroutine frames by themselves. This comes before the graveyards are
  // cleared because a frame's locals may refer to components.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& go = *owned;
  objects_.push_back(std::move(owned));
  if (parent) {
    // Linked directly instead of through setParent(): a new object has no world placement to keep
    // and no components to wake.
    go.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&go.transform_);
  } else {
    roots_.push_back(&go);
  }
  // While false, componentAdded() wakes nothing; the outermost endBuild() sets it.
  go.built_ = buildDepth_ == 0;
  if (buildDepth_ > 0) built_.push_back(&go);
  return go;
}

GameObject& World::instantiate(const Template& recipe, glm::vec3 position, glm::quat rotation, GameObject* parent) {
  beginBuild();
  GameObject& go = createObject(recipe.name + "(Clone)", parent);
  try {
    if (recipe.build) recipe.build(go);
  } catch (...) {
    // Without this the depth would stay raised after a failed recipe, and objects created later
    // would never wake.
    endBuild();
    throw;
  }
  // Set after the recipe, so it replaces any placement given there, and before endBuild(), so
  // awake() already sees it. Both are world values, even under a parent.
  go.transform().setPosition(position);
  go.transform().setRotation(rotation);
  endBuild();
  return go;
}

// The queue holds weak references, so an object queued twice or already gone is skipped in
// endFrame().
void World::destroy(GameObject& object) { destroyQueue_.emplace_back(&object); }
void World::destroy(Component& component) { componentDestroyQueue_.emplace_back(&component); }

void World::destroyImmediate(GameObject& object) {
  if (object.alive()) kill(object);
}

void World::dontDestroyOnLoad(GameObject& object) {
  // unloadScene() looks at roots alone, so the flag goes on the topmost ancestor and keeps that
  // whole tree.
  GameObject* root = &object;
  while (root->transform_.parent_) root = &root->transform_.parent_->gameObject();
  root->persistent_ = true;
}

namespace {
template <class Pred>
GameObject* findDepthFirst(GameObject& go, Pred& pred) {
  // Cuts off the whole branch, since nothing below an inactive object is active. Parents are
  // tested before their children.
  if (!go.activeInHierarchy()) return nullptr;
  if (pred(go)) return &go;
  for (Transform* child : go.transform().children())
    if (GameObject* hit = findDepthFirst(child->gameObject(), pred)) return hit;
  return nullptr;
}
template <class Pred>
void collectDepthFirst(GameObject& go, Pred& pred, std::vector<GameObject*>& out) {
  if (!go.activeInHierarchy()) return;
  if (pred(go)) out.push_back(&go);
  for (Transform* child : go.transform().children()) collectDepthFirst(child->gameObject(), pred, out);
}
}  // namespace

GameObject* World::find(std::string_view name) const {
  auto pred = [&](GameObject& go) { return go.name() == name; };
  for (GameObject* root : roots_)
    if (GameObject* hit = findDepthFirst(*root, pred)) return hit;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  auto pred = [&](GameObject& go) { return go.tag() == tag; };
  for (GameObject* root : roots_)
    if (GameObject* hit = findDepthFirst(*root, pred)) return hit;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto pred = [&](GameObject& go) { return go.tag() == tag; };
  for (GameObject* root : roots_) collectDepthFirst(*root, pred, out);
  return out;
}

void World::addRoot(GameObject& go) {
  if (std::find(roots_.begin(), roots_.end(), &go) == roots_.end()) roots_.push_back(&go);
}

void World::removeRoot(GameObject& go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), &go), roots_.end()); }

// Gives the number of roots when the object is not one of them.
int World::rootIndex(const GameObject& go) const {
  return static_cast<int>(std::find(roots_.begin(), roots_.end(), &go) - roots_.begin());
}

void World::beginBuild() { ++buildDepth_; }

void World::endBuild() {
  // Builds nest: instantiate() inside a recipe only lowers the depth, and the outermost call wakes
  // the whole batch.
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> batch;
  // Emptied before any callback runs, because a callback may open a build of its own and fill
  // built_ again.
  batch.swap(built_);
  std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
  // The whole batch is marked first, so a callback that adds a component to another object of the
  // batch, or switches it on, takes effect at once.
  for (GameObject* go : batch) go->built_ = true;
  // Everything is wired; now creation callbacks run in building order.
  for (auto& ref : refs) {
    GameObject* go = ref.get();
    if (!go || !go->activeInHierarchy()) continue;
    // A creation callback may switch its own object off; the rest wake when it is switched on.
    for (size_t i = 0; i < go->components_.size() && go->alive() && go->activeInHierarchy(); ++i)
      awaken(*go->components_[i]);
  }
}

// Kills right away instead of queueing; the memory still waits for endFrame().
void World::unloadScene() {
  std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots)
    if (root->alive() && !root->persistent_) kill(*root);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
}

// ---------------------------------------------------------------- component life

void World::componentAdded(Component& c) {
  GameObject& go = *c.owner_;
  // A component skipped here is woken later by endBuild() or activate().
  if (go.built_ && go.activeInHierarchy()) awaken(c);
}

void World::awaken(Component& c) {
  if (c.awoken_ || !c.alive()) return;
  c.awoken_ = true;
  Ref<Component> ref(&c);
  // Registration happens once and lasts while the component is disabled. The passes check for
  // activity each time, so enabling and disabling need not touch these lists.
  if (c.callbacks_ & callback::Update) updaters_.push_back(ref);
  if (c.callbacks_ & callback::FixedUpdate) fixedUpdaters_.push_back(ref);
  if (c.callbacks_ & callback::OnGUI) guiUsers_.push_back(ref);
  if (c.callbacks_ & callback::AppShown) appListeners_.push_back(ref);
  starters_.push_back(ref);
  guarded(&c, "awake", [&] { c.awake(); });
  // awake() may have destroyed or disabled the component or switched its object off, so everything
  // is checked again.
  if (ref && c.enabled_ && c.owner_->activeInHierarchy()) enable(c);
}

void World::enable(Component& c) {
  if (c.enabledCalled_ || !c.alive()) return;
  // Set before the callback so that a nested call cannot run onEnable twice.
  c.enabledCalled_ = true;
  guarded(&c, "onEnable", [&] { c.onEnable(); });
}

void World::disable(Component& c) {
  // Keeps the pair matched: without an onEnable there is no onDisable.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  guarded(&c, "onDisable", [&] { c.onDisable(); });
}

void World::setEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // Here the flag is only stored; awaken() or activate() reads it when the object comes on.
  if (!c.awoken_ || !c.owner_->built_ || !c.owner_->activeInHierarchy()) return;
  if (enabled)
    enable(c);
  else
    disable(c);
}

// Compares the state before and after the change. Switching on a child under an inactive parent is
// false both times, so no callback runs.
void World::hierarchyActivityChanged(GameObject& go, bool wasActive) {
  if (!go.built_) return;
  bool now = go.activeInHierarchy();
  if (wasActive && !now) deactivate(go);
  if (!wasActive && now) activate(go);
}

void World::activate(GameObject& go) {
  if (!go.alive() || !go.activeInHierarchy()) return;
  Ref<GameObject> ref(&go);
  // Callbacks may add components and so move the vector, hence the index. The loop ends once one
  // of them kills the object or switches it off.
  for (size_t i = 0; i < go.components_.size() && ref && go.activeInHierarchy(); ++i) {
    Component& c = *go.components_[i];
    if (!c.awoken_)
      awaken(c);
    else if (c.enabled_)
      enable(c);
  }
  if (!ref) return;
  // Copied because callbacks may move children to another parent.
  std::vector<Transform*> children = go.transform_.children_;
  for (Transform* child : children) activate(child->gameObject());
}

void World::deactivate(GameObject& go) {
  if (!go.alive()) return;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    disable(c);
    // Comes after onDisable so that a routine begun there is stopped too. Disabling a single
    // component through setEnabled() leaves its routines running.
    stopAllRoutines(c);
  }
  std::vector<Transform*> children = go.transform_.children_;
  // A child whose own flag is off was inactive already, and its components have had their
  // onDisable.
  for (Transform* child : children)
    if (child->gameObject().activeSelf()) deactivate(child->gameObject());
}

void World::kill(GameObject& go) {
  if (!go.alive()) return;
  // Recurses, so the active tree gets its onDisable calls before the first onDestroy. The later
  // kill() of each child repeats the step without effect, because enabledCalled_ is already
  // cleared.
  if (go.built_ && go.activeInHierarchy()) deactivate(go);
  std::vector<Transform*> children = go.transform_.children_;
  for (Transform* child : children) kill(child->gameObject());
  for (auto& c : go.components_) {
    if (!c->alive()) continue;
    stopAllRoutines(*c);
    // A component that never woke gets no onDestroy.
    if (c->awoken_) guarded(c.get(), "onDestroy", [&] { c->onDestroy(); });
    // onDestroy may have begun another routine, and entries hold a plain pointer to their owner,
    // so none may be left.
    stopAllRoutines(*c);
    c->endLife();
  }
  go.endLife();
  if (go.transform_.parent_)
    go.transform_.detachFromParent();
  else
    removeRoot(go);
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &go; });
  if (it != objects_.end()) {
    // Parked instead of freed, since a callback of this very object may still be on the stack.
    graveyard_.push_back(std::move(*it));
    objects_.erase(it);
  }
}

void World::killComponent(Component& c) {
  if (!c.alive()) return;
  GameObject& go = *c.owner_;
  disable(c);
  stopAllRoutines(c);
  if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
  stopAllRoutines(c);
  c.endLife();
  auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != go.components_.end()) {
    componentGraveyard_.push_back(std::move(*it));
    go.components_.erase(it);
  }
}

void World::endFrame() {
  // Destruction callbacks may ask for more destruction; keep going until none is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    // Components go first; if the owning object is queued too, its kill() no longer meets them.
    for (auto& c : components)
      if (c) killComponent(*c);
    for (auto& o : objects)
      if (o) kill(*o);
  }
  // Frees the parked memory, so endFrame() must not be called from inside a component's callback
  // or routine.
  graveyard_.clear();
  componentGraveyard_.clear();
  compact(starters_);
  compact(updaters_);
  compact(fixedUpdaters_);
  compact(guiUsers_);
  compact(appListeners_);
  // Entries leave the list only here during normal running, so the index loops over routines_
  // never see it shrink.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished; }),
                  routines_.end());
}

// A null component is reported as "engine".
void World::reportError(const Component* c, const char* what, const char* message) {
  std::string where = c ? c->typeName() + " on '" + c->name() + "'" : std::string("engine");
  log_.error(where + " failed in " + what + ": " + message);
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return {};
  // Only the object has to be active; a disabled component may still begin a routine. The handle
  // was released above, so it has to be destroyed by hand on refusal.
  if (!owner.alive() || !owner.owner_->activeInHierarchy()) {
    log_.warning("A routine of " + owner.typeName() + " on '" + owner.name() +
                 "' was not begun: its object is inactive");
    handle.destroy();
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = RoutineId{nextRoutineId_++};
  entry->owner = &owner;
  entry->handle = handle;
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  RoutineId id = e.id;
  resume(e);
  // A routine that ended within its first step gives the empty id, as nothing is left to stop.
  return e.finished ? RoutineId{} : id;
}

void World::resume(RoutineEntry& e) {
  Component* owner = e.owner;
  e.running = true;
  // Cleared so that a step which suspends without asking for a frame or a time can be told apart
  // afterwards.
  e.handle.promise().wait = Routine::Wait::None;
  e.handle.resume();
  e.running = false;
  auto& promise = e.handle.promise();
  // The promise stored the exception; rethrowing it gives access to its message. Only this routine
  // ends.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      reportError(owner, "a routine", ex.what());
    } catch (...) {
      reportError(owner, "a routine", "unknown error");
    }
    e.owner = nullptr;
  }
  // Covers a routine stopped during its own step, one that ran to its end, and one suspended on
  // something other than the two waits. The frame needs an explicit destroy() because
  // final_suspend keeps it alive.
  if (!e.owner || e.handle.done() || promise.wait == Routine::Wait::None) {
    e.handle.destroy();
    e.handle = {};
    e.owner = nullptr;
    e.finished = true;
    return;
  }
  e.readyFrame = time_.frameCount + 1;
  // Measured in game time: waitSeconds(0.5) at time 10 is due at 10.5, and comes no nearer while
  // timeScale is 0.
  e.resumeAt = promise.wait == Routine::Wait::Seconds ? time_.time + promise.seconds : 0.0;
}

void World::stopRoutine(Component& owner, RoutineId id) {
  for (auto& r : routines_) {
    // The owner has to match, so a component cannot stop another's routine by its id.
    if (r->finished || r->id != id || r->owner != &owner) continue;
    r->owner = nullptr;  // a running routine is reclaimed by resume() once it suspends
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->finished = true;
    }
  }
}

void World::stopAllRoutines(Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto& r = routines_[i];
    if (r->finished || r->owner != &owner) continue;
    r->owner = nullptr;
    if (!r->running) {
      // The entry is finished off before destroy(), because destructors of the routine's locals
      // may call back into the world. If they begin a routine, the vector may grow and `r` dangle,
      // hence the copied handle.
      Routine::Handle h = r->handle;
      r->handle = {};
      r->finished = true;
      h.destroy();  // runs the routine's RAII guards
    }
  }
}

int World::routineCount(const Component& owner) const {
  int n = 0;
  for (auto& r : routines_) n += !r->finished && r->owner == &owner;
  return n;
}

// ---------------------------------------------------------------- frame phases

void World::beginFrame(float realDeltaTime) {
  // With the default cap a stall of 2 seconds counts as 0.333, and a negative delta counts as 0.
  // The cap applies before timeScale.
  float dt = std::clamp(realDeltaTime, 0.0f, time_.maximumDeltaTime);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.fixedAccumulator += time_.deltaTime;
}

// Returns 0 when a start, a fixed step or a frame wait is pending, otherwise the game seconds to
// the nearest timed routine, or infinity if there is none. Components that only have update() or
// onGUI() are not consulted.
double World::secondsUntilDue() const {
  for (const Ref<Component>& r : starters_)
    if (r && !r->started_ && r->isActiveAndEnabled()) return 0.0;
  for (const Ref<Component>& r : fixedUpdaters_)
    if (r && r->isActiveAndEnabled()) return 0.0;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& e : routines_) {
    if (e->finished || !e->owner || !e->handle) continue;
    Routine::Wait wait = e->handle.promise().wait;
    if (wait == Routine::Wait::Frame) return 0.0;
    if (wait == Routine::Wait::Seconds) due = std::min(due, e->resumeAt - time_.time);
  }
  return std::max(0.0, due);
}

void World::skipTime(double realSeconds) {
  // Written as a negation so that NaN is refused as well.
  if (!(realSeconds > 0.0)) return;
  // Unlike beginFrame() this neither caps the time nor counts a frame. With an empty accumulator
  // and a step of 0.02, skipping 0.05 game seconds leaves about 0.01.
  double game = realSeconds * time_.timeScale;
  time_.unscaledTime += realSeconds;
  time_.time += game;
  // No fixed-step component is awake while the loop sleeps; only the steps' phase is kept.
  time_.fixedAccumulator = std::fmod(time_.fixedAccumulator + game, static_cast<double>(time_.fixedDeltaTime));
}

template <class Fn>
void World::forEachRegistered(std::vector<Ref<Component>>& list, Fn&& fn) {
  size_t count = list.size();  // components added during the pass wait for the next one
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i].get();
    // Requiring started_ guarantees that start() comes before the first update, fixed step or GUI
    // call.
    if (c && c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}

void World::runStarts() {
  size_t count = starters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = starters_[i].get();
    // A component that is inactive now stays in the list and starts in a later pass.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so start() is attempted once even if it fails.
    c->started_ = true;
    guarded(c, "start", [&] { c->start(); });
  }
  starters_.erase(
      std::remove_if(starters_.begin(), starters_.end(), [](const Ref<Component>& r) { return !r || r->started_; }),
      starters_.end());
}

void World::runFixedSteps() {
  const double step = time_.fixedDeltaTime;
  // An accumulator of 0.05 with a step of 0.02 runs two steps and carries about 0.01 over. The cap
  // in beginFrame() also limits how many steps a stalled frame can cause.
  while (time_.fixedAccumulator + kTimeEpsilon >= step) {
    time_.fixedAccumulator -= step;
    forEachRegistered(fixedUpdaters_, [&](Component& c) { guarded(&c, "fixedUpdate", [&] { c.fixedUpdate(); }); });
  }
}

void World::runUpdates() {
  forEachRegistered(updaters_, [&](Component& c) { guarded(&c, "update", [&] { c.update(); }); });
}

void World::runRoutines() {
  const long long frame = time_.frameCount;
  // Frame waits resume first, then the timed ones that are due. A routine that turns from one to
  // the other in the first pass is not resumed again in the second, because its readyFrame already
  // lies in the next frame.
  for (int pass = 0; pass < 2; ++pass) {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
      RoutineEntry& e = *routines_[i];
      if (e.finished || !e.owner || e.running || e.readyFrame > frame) continue;
      auto wait = e.handle.promise().wait;
      if (pass == 0 && wait != Routine::Wait::Frame) continue;
      if (pass == 1 && (wait != Routine::Wait::Seconds || time_.time + kTimeEpsilon < e.resumeAt)) continue;
      resume(e);
    }
  }
}

void World::runGUI() {
  forEachRegistered(guiUsers_, [&](Component& c) { guarded(&c, "onGUI", [&] { c.onGUI(); }); });
}

void World::notifyAppShown(bool shown) {
  size_t count = appListeners_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = appListeners_[i].get();
    // Needs only an active object, so disabled and not yet started components are told too.
    if (c && c->owner_->activeInHierarchy()) guarded(c, "onAppShown", [&] { c->onAppShown(shown); });
  }
}

// ---------------------------------------------------------------- component and object bits

Transform& Component::transform() const { return owner_->transform(); }
const std::vector<std::unique_ptr<Component>>& Component::siblings() const { return owner_->components(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::setEnabled(bool enabled) { owner_->world().setEnabled(*this, enabled); }
bool Component::isActiveAndEnabled() const { return alive() && enabled_ && owner_->activeInHierarchy(); }
RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(*this, id); }
void Component::stopAllRoutines() { world().stopAllRoutines(*this); }
int Component::runningRoutines() const { return world().routineCount(*this); }

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates the name with malloc; on failure the pointer is null, which free()
  // accepts.
  std::free(demangled);
  // Nine is the length of "twofold::".
  if (name.rfind("twofold::", 0) == 0) name = name.substr(9);
  return name;
}

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  // A killed object reads as inactive whatever its flags say.
  return alive();
}

void GameObject::setActive(bool active) {
  if (active_ == active || !alive()) return;
  // Has to be read before the flag changes, or the world could not tell whether anything switched.
  bool wasActive = activeInHierarchy();
  active_ = active;
  world_.hierarchyActivityChanged(*this, wasActive);
}

void GameObject::componentAdded(Component& c) { world_.componentAdded(c); }

}  // namespace twofold
