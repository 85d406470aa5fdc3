/*
 * Pins down when the world runs a component's callbacks and routines, and what remains after
 * objects are destroyed, switched off or replaced by a scene load. Small components record what
 * happens to them: a journal of callbacks, a counter of routine steps, an update that throws. The
 * tests build a scene in a headless engine, step it frame by frame and compare the records. Others
 * check lookups, the shared instance reference and the arithmetic of reparenting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_alone.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// Records every callback it gets into a shared journal.
struct Journal : Component {
  // Not owned. The list must outlive the component, since destruction is journalled too; left
  // null, nothing is recorded.
  std::vector<std::string>* out = nullptr;
  std::string tag;
  Ref<GameObject> peer;  // wired by the scene; must be set before awake runs
  void note(const std::string& what) {
    if (out) out->push_back(tag + ":" + what);
  }
  // The suffix shows whether the other object was already wired when awake ran, as an empty Ref
  // converts to false.
  void awake() override { note(peer ? "awake+peer" : "awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

TEST(World, SceneLoadWiresEverythingBeforeAnyCreationCallback) {
  std::vector<std::string> log;  // outlives the world, which still journals its teardown
  Headless h;
  h.loadScene("Test", [&](Engine& e) {
    GameObject& a = e.world().createObject("A");
    GameObject& b = e.world().createObject("B");
    auto& ja = a.addComponent<Journal>();
    ja.out = &log;
    ja.tag = "A";
    auto& jb = b.addComponent<Journal>();
    jb.out = &log;
    jb.tag = "B";
    ja.peer = &b;  // wired after both exist, as scene content is
    jb.peer = &a;
  });
  // Loading alone runs awake and enable, object by object. The start callbacks wait for the first
  // step, where both come before either update.
  EXPECT_EQ(log, (std::vector<std::string>{"A:awake+peer", "A:enable", "B:awake+peer", "B:enable"}));
  h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"A:awake+peer", "A:enable", "B:awake+peer", "B:enable", "A:start", "B:start",
                                           "A:update", "B:update"}));
}

TEST(World, InstantiateDuringPlayRunsCreationInsideTheCall) {
  std::vector<std::string> log;  // outlives the world, which still journals its teardown
  Headless h;
  h.loadScene("Test", [](Engine&) {});
  // The journal is wired only after addComponent returns, yet its awake is recorded. Creation
  // callbacks therefore run once the recipe has filled in the object, but still before
  // instantiate() returns; start is left to the next step.
  Template recipe{"Thing", [&](GameObject& go) {
                    auto& j = go.addComponent<Journal>();
                    j.out = &log;
                    j.tag = "T";
                  }};
  GameObject& made = h.world().instantiate(recipe, {1, 2, 3});
  EXPECT_EQ(log, (std::vector<std::string>{"T:awake", "T:enable"}));
  EXPECT_EQ(made.name(), "Thing(Clone)");
  EXPECT_EQ(made.transform().position(), glm::vec3(1, 2, 3));
  h.step();
  EXPECT_EQ(log.back(), "T:update");
  EXPECT_EQ(log[2], "T:start");
}

// Two routines that share one step counter: wait() counts one step and sets done after its delay,
// ticker() counts one step per frame and never ends by itself.
struct Waiter : Component {
  int steps = 0;
  bool done = false;
  float seconds = 1.8f;
  Routine wait() {
    ++steps;
    co_await waitSeconds(seconds);
    done = true;
  }
  Routine ticker() {
    for (;;) {
      ++steps;
      co_await waitFrame();
    }
  }
};

// Gives the number of the frame in which the wait ended, counting from 1, or -1 if it did not end.
int framesUntilDone(float timeScale) {
  Headless h;
  h.loadScene("Test", [](Engine& e) { e.world().createObject("W").addComponent<Waiter>(); });
  h.engine().time().timeScale = timeScale;
  auto* w = h.world().findObjectOfType<Waiter>();
  w->startRoutine(w->wait());
  EXPECT_EQ(w->steps, 1) << "the first step runs inside the begin call";
  // The limit lies well above the 216 frames that half speed needs (1.8 / 0.5 * 60), so reaching
  // it means the wait does not advance at all, as with a time scale of 0.
  for (int frame = 1; frame <= 400; ++frame) {
    h.step();
    if (w->done) return frame;
  }
  return -1;
}

TEST(Routines, SecondsWaitEndsOnTheRightFrameAndFollowsTheTimeScale) {
  EXPECT_EQ(framesUntilDone(1.0f), 108);  // 1.8 s at 60 frames a second
  EXPECT_EQ(framesUntilDone(0.5f), 216);
  EXPECT_EQ(framesUntilDone(0.0f), -1);
}

TEST(Routines, StopAllEndsOnlyThatComponentsRoutines) {
  Headless h;
  h.loadScene("Test", [](Engine& e) {
    e.world().createObject("A").addComponent<Waiter>();
    e.world().createObject("B").addComponent<Waiter>();
  });
  auto waiters = h.world().findObjectsOfType<Waiter>();
  Waiter& a = *waiters[0];
  Waiter& b = *waiters[1];
  a.startRoutine(a.ticker());
  a.startRoutine(a.wait());
  b.startRoutine(b.ticker());
  h.step();
  EXPECT_EQ(a.runningRoutines(), 2);
  a.stopAllRoutines();
  EXPECT_EQ(a.runningRoutines(), 0);
  int aSteps = a.steps, bSteps = b.steps;
  // Two seconds outlast the 1.8 second wait, so a done flag that is still false shows a stopped
  // routine and not one still waiting.
  h.advance(2.0f);
  EXPECT_EQ(a.steps, aSteps);
  EXPECT_FALSE(a.done);
  EXPECT_GT(b.steps, bSteps);
}

TEST(Routines, DeactivatingStopsThemAndDisablingDoesNot) {
  Headless h;
  h.loadScene("Test", [](Engine& e) { e.world().createObject("W").addComponent<Waiter>(); });
  auto* w = h.world().findObjectOfType<Waiter>();
  w->startRoutine(w->ticker());
  w->setEnabled(false);
  h.step();
  // The first step ran inside startRoutine, the second in the frame after the component was
  // disabled.
  EXPECT_EQ(w->steps, 2);
  w->gameObject().setActive(false);
  EXPECT_EQ(w->runningRoutines(), 0);
  h.steps(3);
  EXPECT_EQ(w->steps, 2);
}

TEST(Routines, StopOneLeavesTheOthers) {
  Headless h;
  h.loadScene("Test", [](Engine& e) { e.world().createObject("W").addComponent<Waiter>(); });
  auto* w = h.world().findObjectOfType<Waiter>();
  RoutineId tick = w->startRoutine(w->ticker());
  w->startRoutine(w->wait());
  w->stopRoutine(tick);
  EXPECT_EQ(w->runningRoutines(), 1);
  h.advance(2.0f);
  EXPECT_TRUE(w->done);
}

struct Single : Component {
  // A static reference outlives any one world. When the component it refers to is destroyed it
  // reads empty, and the next lookup has to find another.
  static Ref<Single> _instance;
  static Single* instance(Engine& e) { return findInstance(e, _instance); }
};
Ref<Single> Single::_instance;

TEST(World, DestroyedAtEndOfFrameReadsEmptyAndTheInstanceMovesOn) {
  Headless h;
  h.loadScene("Test", [](Engine& e) {
    e.world().createObject("First").addComponent<Single>();
    e.world().createObject("Second").addComponent<Single>();
  });
  Single* first = Single::instance(h.engine());
  ASSERT_EQ(first->name(), "First");
  Ref<GameObject> ref(&first->gameObject());
  // destroy() waits for the end of the frame, unlike destroyImmediate(), so code still running in
  // this frame can use the object.
  h.world().destroy(first->gameObject());
  EXPECT_TRUE(ref) << "still there until the frame ends";
  h.step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Single::instance(h.engine())->name(), "Second");
}

TEST(World, RoutinesOfADestroyedComponentNeverRunAgain) {
  Headless h;
  h.loadScene("Test", [](Engine& e) { e.world().createObject("W").addComponent<Waiter>(); });
  auto* w = h.world().findObjectOfType<Waiter>();
  w->startRoutine(w->ticker());
  h.world().destroyImmediate(w->gameObject());
  h.steps(3);  // a resumed routine would touch freed memory; the sanitizer run would say so
  EXPECT_EQ(h.world().find("W"), nullptr);
}

TEST(World, FindsSeeActiveObjectsOnly) {
  Headless h;
  h.loadScene("Test", [](Engine& e) {
    GameObject& parent = e.world().createObject("Parent");
    GameObject& child = e.world().createObject("Child", &parent);
    child.setTag("Tile");
    child.addComponent<Waiter>();
  });
  EXPECT_NE(h.world().find("Child"), nullptr);
  EXPECT_NE(h.world().findWithTag("Tile"), nullptr);
  // Only the parent is switched off. The child counts as inactive with it, and the lookups by
  // name, tag and type all miss it.
  h.world().find("Parent")->setActive(false);
  EXPECT_EQ(h.world().find("Child"), nullptr);
  EXPECT_EQ(h.world().findWithTag("Tile"), nullptr);
  EXPECT_EQ(h.world().findObjectOfType<Waiter>(), nullptr);
}

TEST(Scenes, KeptObjectsSurviveALoadAndNamesIgnoreCase) {
  Headless h;
  h.engine().scenes().add("Menu", [](Engine& e) { e.world().createObject("MenuThing"); });
  h.loadScene("Other", [](Engine& e) {
    e.world().createObject("Music");
    e.world().createObject("Board");
  });
  h.world().dontDestroyOnLoad(*h.world().find("Music"));
  h.engine().loadScene("menu");
  EXPECT_NE(h.world().find("Board"), nullptr) << "the load waits for the end of the frame";
  h.step();
  // The load asked for "menu", but the active scene reads back in the spelling it was registered
  // with.
  EXPECT_EQ(h.engine().activeScene(), "Menu");
  EXPECT_NE(h.world().find("Music"), nullptr);
  EXPECT_NE(h.world().find("MenuThing"), nullptr);
  EXPECT_EQ(h.world().find("Board"), nullptr);
}

struct Thrower : Component {
  int updates = 0;
  void update() override {
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST(World, AnErrorEndsOnlyThatCallback) {
  Headless h;
  h.loadScene("Test", [](Engine& e) {
    e.world().createObject("T").addComponent<Thrower>();
    e.world().createObject("W").addComponent<Waiter>();
  });
  auto* w = h.world().findObjectOfType<Waiter>();
  w->startRoutine(w->ticker());
  h.steps(2);
  // Throwing does not remove or disable the component: it is called again in the second frame. The
  // waiter's 3 steps are one at startRoutine and one in each of the two frames.
  EXPECT_EQ(h.world().findObjectOfType<Thrower>()->updates, 2);
  EXPECT_EQ(w->steps, 3);
  EXPECT_TRUE(h.log().contains("Thrower on 'T' failed in update: boom"));
}

TEST(Transform, ReparentingKeepsTheWorldPosition) {
  Headless h;
  h.loadScene("Test", [](Engine&) {});
  GameObject& parent = h.world().createObject("P");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setLocalScale(glm::vec3(2.0f));
  GameObject& child = h.world().createObject("C");
  child.transform().setPosition({1, 2, 3});
  child.transform().setParent(&parent.transform());
  EXPECT_NEAR(child.transform().position().x, 1.0f, 1e-5);
  // The world x of 1 under a parent at 10 with scale 2 gives (1 - 10) / 2 = -4.5.
  EXPECT_NEAR(child.transform().localPosition().x, -4.5f, 1e-5);
  EXPECT_EQ(parent.transform().find("C"), &child.transform());
  EXPECT_EQ(&parent.transform().child(0), &child.transform());
}

}  // namespace
}  // namespace twofold

namespace twofold {
namespace {

struct Lonely : Component {
  // One static slot serves both engines in the test below, which are alive at the same time.
  static Ref<Lonely> _instance;
};
Ref<Lonely> Lonely::_instance;

TEST(World, TheInstanceCacheNeverHandsOutAnotherEnginesComponent) {
  testing::Headless first, second;
  first.loadScene("A", [](Engine& e) { e.world().createObject("A").addComponent<Lonely>(); });
  second.loadScene("B", [](Engine& e) { e.world().createObject("B").addComponent<Lonely>(); });
  EXPECT_EQ(findInstance(first.engine(), Lonely::_instance)->name(), "A");
  // The slot may still refer to the first engine's component, which is alive and so does not read
  // empty. The lookup must also check which engine it belongs to.
  EXPECT_EQ(findInstance(second.engine(), Lonely::_instance)->name(), "B");
}

// A file that includes only component.h finds its object's components (and links).
TEST(World, AComponentFindsItsNeighboursThroughComponentHAlone) {
  Headless h;
  GameObject& go = h.world().createObject("Holder");
  auto& journal = go.addComponent<Journal>();
  EXPECT_EQ(testing::probeBeside(journal), nullptr);
  auto& probe = go.addComponent<testing::Probe>();
  EXPECT_EQ(testing::probeBeside(journal), &probe);
  // Destroys the probe alone, not its object, so the journal is still there to look from. The
  // removal takes effect with the step.
  h.world().destroy(probe);
  h.step();
  EXPECT_EQ(testing::probeBeside(journal), nullptr) << "a destroyed component is not found";
}

}  // namespace
}  // namespace twofold
