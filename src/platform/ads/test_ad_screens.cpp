/*
 * Builds the local test network's ad pictures out of ordinary UI objects: a full-screen panel with
 * texts and a close button, and a banner strip. Each builder makes a root with its own Canvas and
 * marks it to survive scene loads, so the root stays until someone destroys it. Nothing here
 * counts down or closes: the caller does that through the returned references and the onClose
 * callback. A banner is built first, then moved by placeTestBanner, which finds the strip by its
 * object name.
 */
#include "platform/ads/test_ad_screens.h"

#include "platform/core/world.h"
#include "platform/lang/catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// The ad screens put their size before their offset; most sit right on their anchor.
GameObject& element(World& world, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 offset = glm::vec2(0.0f)) {
  // The last two arguments change places here: ui::element takes the offset before the size. Both
  // are glm::vec2, so a mix-up would compile silently.
  return ui::element(world, name, parent, anchor, offset, size);
}

Text& label(GameObject& go, const std::string& text, float fontSize, glm::vec4 color, bool bold = false) {
  return ui::text(go, text, fontSize, color, bold);
}

constexpr glm::vec2 kBannerSize{900.0f, 110.0f};

}  // namespace

TestAdScreen buildTestAdScreen(World& world, PlacementKind kind, std::function<void()> onClose) {
  const glm::vec4 light{0.94f, 0.94f, 0.96f, 1.0f};
  GameObject& root = world.createObject("TestAd");
  root.addComponent<Canvas>().sortingOrder = kTestAdSortingOrder;
  world.dontDestroyOnLoad(root);

  GameObject& panel = world.createObject("TestAdPanel", &root);
  auto& prt = panel.addComponent<RectTransform>();
  prt.stretch = true;
  prt.size = glm::vec2(0.0f);
  auto& back = panel.addComponent<Image>();
  back.color = {0.10f, 0.11f, 0.15f, 1.0f};  // opaque: the game must not show through
  back.raycastTarget = true;

  label(element(world, "TestAdTitle", panel, {0.5f, 0.62f}, {1000.0f, 120.0f}), tr("Test advertisement"), 76.0f, light,
        true);
  label(element(world, "TestAdKind", panel, {0.5f, 0.56f}, {1000.0f, 80.0f}),
        kind == PlacementKind::Rewarded ? tr("Rewarded: watch to the end to continue") : tr("Interstitial"), 42.0f,
        light);
  label(element(world, "TestAdNote", panel, {0.5f, 0.51f}, {1000.0f, 70.0f}),
        tr("From the local test network: nothing is sent or loaded."), 32.0f, {0.7f, 0.72f, 0.78f, 1.0f});
  Text& countdown = label(element(world, "TestAdCountdown", panel, {0.5f, 0.40f}, {1000.0f, 110.0f}), "", 72.0f, light);

  // Positions count from the element's centre, as the banner's inset shows. The button is 260 by
  // 120, so an offset of -160, -110 from the top right corner leaves 30 units at the side (160 -
  // 130) and 50 above (110 - 60).
  GameObject& close = element(world, "TestAdClose", panel, {1.0f, 1.0f}, {260.0f, 120.0f}, {-160.0f, -110.0f});
  close.addComponent<Image>().color = {0.28f, 0.30f, 0.36f, 1.0f};
  // Pressing the button just runs the callback; the screen stays up unless the callback takes it
  // down.
  close.addComponent<Button>().onClick.addListener(std::move(onClose));
  GameObject& closeText = world.createObject("Text", &close);
  auto& crt = closeText.addComponent<RectTransform>();
  crt.stretch = true;
  crt.size = glm::vec2(0.0f);
  Text& closeLabel = label(closeText, tr("Skip"), 48.0f, light, true);

  return {&root, &countdown, &closeLabel};
}

Ref<GameObject> buildTestBanner(World& world) {
  GameObject& root = world.createObject("TestBanner");
  root.addComponent<Canvas>().sortingOrder = kTestBannerSortingOrder;
  world.dontDestroyOnLoad(root);
  GameObject& strip = element(world, "TestBannerStrip", root, {0.5f, 0.0f}, kBannerSize);
  auto& image = strip.addComponent<Image>();
  image.color = {0.96f, 0.84f, 0.32f, 1.0f};
  GameObject& text = world.createObject("Text", &strip);
  auto& rt = text.addComponent<RectTransform>();
  rt.stretch = true;
  rt.size = glm::vec2(0.0f);
  // The two escaped bytes are a middle dot in UTF-8. The space after them ends the hex escape; a
  // "b" right there would be read as another hex digit.
  label(text, tr("Test ad \xC2\xB7 banner"), 40.0f, {0.15f, 0.12f, 0.05f, 1.0f}, true);
  return &root;
}

// Anchor and position are assigned, not added to, so a banner can be moved again and again without
// drifting. The name looked up must match the one given in buildTestBanner; a banner without that
// child is left as it is.
void placeTestBanner(GameObject& banner, BannerPosition position) {
  Transform* stripT = banner.transform().find("TestBannerStrip");
  if (!stripT) return;
  GameObject& strip = stripT->gameObject();
  auto* rt = strip.getComponent<RectTransform>();
  float ax = 0.5f, ay = 0.0f;
  switch (position) {
    case BannerPosition::TopLeft: ax = 0.0f, ay = 1.0f; break;
    case BannerPosition::TopCenter: ax = 0.5f, ay = 1.0f; break;
    case BannerPosition::TopRight: ax = 1.0f, ay = 1.0f; break;
    case BannerPosition::Center: ax = 0.5f, ay = 0.5f; break;
    case BannerPosition::BottomLeft: ax = 0.0f, ay = 0.0f; break;
    case BannerPosition::BottomCenter: ax = 0.5f, ay = 0.0f; break;
    case BannerPosition::BottomRight: ax = 1.0f, ay = 0.0f; break;
  }
  rt->anchor = {ax, ay};
  // Inset by half its size so the strip sits inside the screen at that edge or corner.
  glm::vec2 half = kBannerSize * 0.5f;
  // TopLeft has anchor 0, 1 and gets 450, -55: half of 900 to the right and half of 110 down. A
  // centred axis gets no inset. Comparing floats with == works because 0, 0.5 and 1 are assigned
  // exactly above.
  float dx = ax == 0.0f ? half.x : ax == 1.0f ? -half.x : 0.0f;
  float dy = ay == 0.0f ? half.y : ay == 1.0f ? -half.y : 0.0f;
  strip.transform().setLocalPosition({dx, dy, 0.0f});
}

}  // namespace twofold
