/*
 * Casts rays through a headless world of box colliders and checks which object is met first,
 * where, and how far along. A test builds its boxes, then asks the engine's Physics2D service for
 * a hit, giving a start, a direction and at times a length and a layer mask. No test steps a frame
 * between a change and the next ray, so the answers must follow transforms, activity, pool and
 * destruction as they stand at the moment of the call.
 */
#include <gtest/gtest.h>

#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/pool/object_pool.h"
#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

// The position is the centre and the size the full width: a box at x = 2 with the default size
// spans 1.5 to 2.5. The world owns the object.
GameObject& box(World& w, const std::string& name, glm::vec2 at, glm::vec2 size = {1.0f, 1.0f}) {
  GameObject& go = w.createObject(name);
  go.transform().setPosition({at, 0.0f});
  go.addComponent<BoxCollider2D>().size = size;
  return go;
}

struct PhysicsQuery : ::testing::Test {
  Headless h;
  Physics2D& physics() { return h.engine().service<Physics2D>(); }
  void SetUp() override {
    h.loadScene("Test", [](Engine&) {});
  }
};

TEST_F(PhysicsQuery, TheFirstColliderAlongTheRayWithItsPointAndDistance) {
  // Far is created before Near, so an answer by order of creation would fail. Near's left face
  // lies at 2 - 0.5 = 1.5.
  box(h.world(), "Far", {5.0f, 0.0f});
  GameObject& near = box(h.world(), "Near", {2.0f, 0.0f});
  box(h.world(), "Behind", {-3.0f, 0.0f});
  RaycastHit2D hit = physics().raycast({0.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object, &near);
  EXPECT_FLOAT_EQ(hit.point.x, 1.5f);
  EXPECT_FLOAT_EQ(hit.distance, 1.5f);
  EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
  EXPECT_FALSE(physics().raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 1.4f)) << "too short to reach it";
  EXPECT_FALSE(physics().raycast({0.0f, 2.0f}, {1.0f, 0.0f})) << "passes above everything";
}

TEST_F(PhysicsQuery, AStartInsideAColliderMeetsItAtDistanceZero) {
  GameObject& wall = box(h.world(), "Wall", {0.0f, 0.0f}, {2.0f, 2.0f});
  box(h.world(), "Next", {3.0f, 0.0f});
  // Wall spans -1 to 1 on both axes and the ray of 0.1 ends inside it, so no face is crossed in
  // any direction: only the start itself can give the hit.
  for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1)}) {
    RaycastHit2D hit = physics().raycast({0.5f, 0.2f}, dir, 0.1f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object, &wall);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, glm::vec2(0.5f, 0.2f));
  }
  // On the face counts as inside too; a step outside does not.
  EXPECT_EQ(physics().raycast({1.0f, 0.0f}, {-1.0f, 0.0f}, 0.1f).object, &wall);
  EXPECT_EQ(physics().raycast({1.01f, 0.0f}, {1.0f, 0.0f}).object->name(), "Next");
}

TEST_F(PhysicsQuery, SeesAMoveAScaleAndADeactivationMadeJustBefore) {
  GameObject& a = box(h.world(), "A", {2.0f, 0.0f});
  ASSERT_EQ(physics().raycast({0, 0}, {1, 0}).object, &a);
  a.transform().setPosition({-2.0f, 0.0f, 0.0f});  // no frame in between
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}));
  RaycastHit2D back = physics().raycast({0, 0}, {-1, 0});
  ASSERT_TRUE(back);
  EXPECT_FLOAT_EQ(back.point.x, -1.5f);
  a.transform().setLocalScale({3.0f, 1.0f, 1.0f});
  // Three units wide about x = -2, the box spans -3.5 to -0.5, so its near face moves from -1.5 to
  // -0.5.
  EXPECT_FLOAT_EQ(physics().raycast({0, 0}, {-1, 0}).point.x, -0.5f);
  a.setActive(false);
  EXPECT_FALSE(physics().raycast({0, 0}, {-1, 0}));
  a.setActive(true);
  EXPECT_TRUE(physics().raycast({0, 0}, {-1, 0}));
  a.getComponent<BoxCollider2D>()->setEnabled(false);
  EXPECT_FALSE(physics().raycast({0, 0}, {-1, 0}));
}

TEST_F(PhysicsQuery, SeesPoolSpawnsAndDespawnsWithinOneFrame) {
  auto recipe = std::make_shared<Template>(Template{"Probe", [](GameObject& go) { go.addComponent<BoxCollider2D>(); }});
  ObjectPool& pool = h.engine().service<ObjectPool>();
  GameObject& first = pool.spawn(recipe, {2.0f, 0.0f, 0.0f});
  EXPECT_EQ(physics().raycast({0, 0}, {1, 0}).object, &first);
  pool.despawn(first);
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}));
  // Spawned off the first ray's path, so a collider left at the old place would show up in the
  // next check.
  GameObject& again = pool.spawn(recipe, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(&again, &first) << "the same instance, somewhere else";
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}));
  EXPECT_EQ(physics().raycast({0, 0}, {0, 1}).object, &again);
}

TEST_F(PhysicsQuery, TheIgnoreLayerAndADestroyedObjectAreNotMet) {
  GameObject& hidden = box(h.world(), "Hidden", {2.0f, 0.0f});
  hidden.getComponent<BoxCollider2D>()->layer = Physics2D::kIgnoreRaycastLayer;
  GameObject& gone = box(h.world(), "Gone", {4.0f, 0.0f});
  GameObject& last = box(h.world(), "Last", {6.0f, 0.0f});
  EXPECT_EQ(physics().raycast({0, 0}, {1, 0}).object, &gone);
  h.world().destroyImmediate(gone);
  EXPECT_EQ(physics().raycast({0, 0}, {1, 0}).object, &last);
  EXPECT_EQ(physics().raycast({0, 0}, {1, 0}, 100.0f, ~0u).object, &hidden) << "an explicit mask reaches it";
  // Three were made and one destroyed: a collider on the ignored layer still counts.
  EXPECT_EQ(physics().colliderCount(), 2);
}

TEST_F(PhysicsQuery, ARotatedBoxIsHitOnItsTurnedFace) {
  GameObject& diamond = box(h.world(), "Diamond", {3.0f, 0.0f}, {1.0f, 1.0f});
  diamond.transform().setRotation(axisAngle(45.0f, {0.0f, 0.0f, 1.0f}));
  RaycastHit2D hit = physics().raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  // Turned by 45 degrees, the unit box points a corner at the ray, half a diagonal (about 0.707)
  // from its centre, so the hit is near 2.293 instead of 2.5.
  EXPECT_NEAR(hit.point.x, 3.0f - std::sqrt(0.5f), 1e-5f);
}

}  // namespace
}  // namespace twofold
