#include <gtest/gtest.h>

#include "support/headless.h"

namespace twofold {
namespace {

// A service made on first use from inside another service's hook registers its own hook
// while the engine is still walking the list: the advertising SDK's callbacks reach game code
// there, and game code may make a service at any time.
struct Late {
  int runs = 0;
  explicit Late(Engine& e) {
    e.onBeforeUpdate([this] { ++runs; });
    e.onEndOfFrame([this] { ++runs; });
  }
};

TEST(AdsServiceHooks, AHookMayMakeAServiceThatAddsHooks) {
  testing::Headless h;
  Engine& e = h.engine();
  int before = 0, end = 0;
  e.onBeforeUpdate([&] {
    ++before;
    e.service<Late>();
  });
  e.onEndOfFrame([&] { ++end; });
  // A full list (capacity 8), so the new hook makes it grow while it is walked.
  for (int i = 0; i < 7; ++i) e.onBeforeUpdate([] {});
  h.steps(3);
  EXPECT_EQ(before, 3);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(e.service<Late>().runs, 5) << "its before-update hook from the next frame, its end-of-frame one at once";
}

}  // namespace
}  // namespace twofold
