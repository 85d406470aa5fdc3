/*
 * Spawns and despawns objects from one recipe and checks that the pool hands the same instances
 * out again, switched on, placed anew and with their routines ended. The fixture loads an empty
 * scene first, so the world's object count shows exactly what the pool has made.
 */
#include <gtest/gtest.h>

#include "platform/pool/object_pool.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// Counts enables and routine turns, so a test can see whether a reused object was enabled again
// and whether an old routine still runs.
struct Ticker : Component {
  int ticks = 0;
  int enables = 0;
  void onEnable() override { ++enables; }
  Routine tick() {
    for (;;) {
      ++ticks;
      co_await waitFrame();
    }
  }
};

struct Pool : ::testing::Test {
  Headless h;
  TemplateRef recipe = std::make_shared<Template>(Template{"Thing", [](GameObject& go) { go.addComponent<Ticker>(); }});
  ObjectPool& pool() { return h.engine().service<ObjectPool>(); }
  void SetUp() override {
    h.loadScene("Test", [](Engine&) {});
  }
};

TEST_F(Pool, TheStoreIsMadeOnTheFirstSpawnAndReusesWhatWasDespawned) {
  EXPECT_EQ(pool().room(recipe), -1) << "nothing is made in advance";
  EXPECT_EQ(h.world().objectCount(), 0u);
  GameObject& a = pool().spawn(recipe, {1, 2, 0});
  EXPECT_EQ(pool().room(recipe), ObjectPool::kInitialRoom);
  EXPECT_EQ(h.world().objectCount(), 1u);
  GameObject& b = pool().spawn(recipe, {0, 0, 0});
  EXPECT_NE(&a, &b);
  pool().despawn(a);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(pool().available(recipe), 1);
  GameObject& c = pool().spawn(recipe, {5, 6, 0}, axisAngle(90.0f, {0, 0, 1}));
  EXPECT_EQ(&c, &a);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_EQ(c.transform().position(), glm::vec3(5, 6, 0));
  EXPECT_NEAR(glm::angle(c.transform().rotation()), glm::radians(90.0f), 1e-5f);
  // Once for the first spawn and once for the reuse.
  EXPECT_EQ(c.getComponent<Ticker>()->enables, 2);
  EXPECT_EQ(h.world().objectCount(), 2u);
  // More than the room: the store grows.
  std::vector<GameObject*> more;
  for (int i = 0; i < 5; ++i) more.push_back(&pool().spawn(recipe, {0, 0, 0}));
  for (GameObject* go : more) pool().despawn(*go);
  pool().despawn(*more[0]);  // twice: still once in the store
  EXPECT_EQ(pool().available(recipe), 5);
}

TEST_F(Pool, DespawnEndsTheObjectsRoutines) {
  GameObject& a = pool().spawn(recipe, {0, 0, 0});
  Ticker& t = *a.getComponent<Ticker>();
  t.startRoutine(t.tick());
  h.steps(2);
  // Starting the routine runs it up to its first wait, which gives one tick; the two steps add one
  // each.
  EXPECT_EQ(t.ticks, 3);
  pool().despawn(a);
  EXPECT_EQ(t.runningRoutines(), 0);
  // Takes the stored instance again, so t still names the component in use.
  pool().spawn(recipe, {0, 0, 0});
  h.steps(3);
  EXPECT_EQ(t.ticks, 3) << "a reused object does not pick its old routines up again";
}

TEST_F(Pool, AnObjectNotFromThePoolIsDestroyed) {
  GameObject& stranger = h.world().createObject("Stranger");
  Ref<GameObject> ref(&stranger);
  pool().despawn(stranger);
  h.step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(pool().available(recipe), 0);
}

TEST_F(Pool, InstancesLostWithTheirSceneAreReplaced) {
  GameObject& a = pool().spawn(recipe, {0, 0, 0});
  pool().despawn(a);
  // The despawned instance goes with the old scene while the pool still knows the recipe; the next
  // spawn must not hand out the dead object.
  h.loadScene("Other", [](Engine&) {});
  GameObject& fresh = pool().spawn(recipe, {0, 0, 0});
  EXPECT_TRUE(fresh.alive());
  EXPECT_TRUE(fresh.activeSelf());
  EXPECT_EQ(h.world().objectCount(), 1u);
}

}  // namespace
}  // namespace twofold
