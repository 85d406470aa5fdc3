#include <gtest/gtest.h>

#include "support/headless.h"

namespace twofold {
namespace {

struct SwitchesOff : Component {
  void awake() override { gameObject().setActive(false); }
};
struct Counts : Component {
  int awakes = 0;
  void awake() override { ++awakes; }
};

// An object switched off by one component's creation callback is inactive for the others:
// they are created when it is switched on, not while it is off.
TEST(WorldActivation, ComponentsAfterOneThatSwitchesItsObjectOffWaitForActivation) {
  for (bool duringBuild : {true, false}) {
    testing::Headless h;
    Ref<GameObject> made;
    Ref<Counts> counts;
    auto build = [&](GameObject& go) {
      go.addComponent<SwitchesOff>();
      counts = &go.addComponent<Counts>();
      made = &go;
    };
    if (duringBuild) {
      h.loadScene("Test", [&](Engine& e) { build(e.world().createObject("Thing")); });
    } else {
      h.loadScene("Test", [](Engine&) {});
      GameObject& go = h.world().createObject("Thing");
      go.setActive(false);
      build(go);
      go.setActive(true);
    }
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->activeSelf());
    EXPECT_EQ(counts->awakes, 0) << (duringBuild ? "scene build" : "activation");
    made->setActive(true);
    EXPECT_EQ(counts->awakes, 1);
  }
}

}  // namespace
}  // namespace twofold
