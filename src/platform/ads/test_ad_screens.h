#pragma once
#include <functional>
#include <string>

#include "platform/ads/advertising.h"
#include "platform/core/object.h"

namespace twofold {

class GameObject;
class Text;
class World;

// The test network's pictures: a full-screen advertisement and a banner strip, plain UI
// objects kept across scene loads, drawn above every canvas of the game.
struct TestAdScreen {
  Ref<GameObject> root;
  Ref<Text> countdown;
  Ref<Text> closeLabel;
};

constexpr int kTestAdSortingOrder = 32000;
constexpr int kTestBannerSortingOrder = 31000;

// An opaque panel that takes every pointer press, a countdown and one close button.
TestAdScreen buildTestAdScreen(World& world, PlacementKind kind, std::function<void()> onClose);

Ref<GameObject> buildTestBanner(World& world);
void placeTestBanner(GameObject& banner, BannerPosition position);

}  // namespace twofold
