/*
 * Checks that a Ref reads as empty once its target is destroyed, and that in builds with reference
 * checks a dereference then aborts with a message naming the type. Targets are removed with
 * destroyImmediate, so the effect shows without stepping a frame.
 */
#include <gtest/gtest.h>

#include "support/headless.h"

namespace twofold {
namespace {

using testing::Headless;

struct Target : Component {
  int value = 7;
};

TEST(Ref, NamesItsTargetType) {
  EXPECT_EQ(detail::typeName<GameObject>(), "twofold::GameObject");
  EXPECT_EQ(detail::typeName<Ref<Transform>>(), "twofold::Ref<twofold::Transform>");
}

TEST(Ref, ReadsEmptyOnceItsTargetIsDestroyed) {
  Headless h;
  GameObject& go = h.world().createObject("Holder");
  Ref<Target> ref = go.addComponent<Target>();
  EXPECT_EQ(ref->value, 7);
  h.world().destroyImmediate(go);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

// Dereferencing an empty reference stops at once, naming the type, rather than crashing later.
TEST(RefDeathTest, DereferencingAGoneTargetStopsWithItsTypeName) {
#ifndef TWOFOLD_CHECK_REFS
  GTEST_SKIP() << "reference checks are on in debug and sanitizer builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Headless h;
  GameObject& go = h.world().createObject("Holder");
  Ref<Target> destroyed = go.addComponent<Target>();
  h.world().destroyImmediate(go);
  // The wildcard covers whatever the compiler prints for the unnamed namespace around Target;
  // GameObject below needs none.
  EXPECT_DEATH((void)destroyed->value, "Ref<twofold::.*Target> dereferenced after its target was destroyed");
  Ref<GameObject> never;
  EXPECT_DEATH((void)(*never).name(), "Ref<twofold::GameObject> dereferenced while empty");
#endif
}

}  // namespace
}  // namespace twofold
