/*
 * Builds the menus' widgets on top of the platform's ui helpers: an object is placed first, then
 * given its image, and then its icon, label and button where it has them. Colours and backdrops
 * that depend on the skin go through shippedSkin, so an unknown number gets the first pack's look.
 * clickSounds has to run after the buttons are built, because it binds only those it finds at that
 * moment.
 */
#include "screens/ui_kit.h"

#include <algorithm>

#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_build.h"

namespace twofold::ui_kit {

GameObject& element(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
  return ui::element(e.world(), name, parent, anchor, pos, size);
}

GameObject& stretched(Engine& e, const std::string& name, GameObject& parent) {
  return ui::stretched(e.world(), name, parent);
}

Image& image(GameObject& go, SpriteRef sprite, glm::vec4 color, bool raycast) {
  return ui::image(go, std::move(sprite), color, raycast);
}

Text& label(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& text, float fontSize, glm::vec4 color, bool bold) {
  return ui::label(e.world(), name, parent, anchor, pos, size, text, fontSize, color, bold);
}

GameObject& screenCamera(Engine& e) {
  GameObject& camera = e.world().createObject("Main Camera");
  camera.transform().setPosition({0.0f, 0.0f, -10.0f});
  camera.addComponent<Camera>().backgroundColor = {0.96f, 0.93f, 0.88f, 1.0f};  // the menus' paper
  return camera;
}

int storedSkin(Engine& e) { return e.prefs().getInt(PrefKey::currentSkin, 0); }

// With five packs, 0 to 4 pass through, while -1 and 5 both become 0.
int shippedSkin(int skin) { return skin >= 0 && skin < kSkinPacks ? skin : 0; }

namespace {
// Nightfall's and Contrast's backdrops (tools/art) are the dark ones.
bool darkBackdrop(int skin) { return shippedSkin(skin) == 1 || shippedSkin(skin) == 4; }
}  // namespace

glm::vec4 backdropInk(int skin) { return darkBackdrop(skin) ? kWhite : kInk; }

glm::vec4 backdropButton(int skin) { return darkBackdrop(skin) ? glm::vec4(0.52f, 0.57f, 0.74f, 1.0f) : kBadge; }

void clickSounds(Engine& e, GameObject& canvas) {
  auto& click = canvas.addComponent<AudioSource>();
  click.clip = e.resources().loadClip("Sounds/button");
  // The handlers outlive this function, so they hold a Ref and test it on each click before
  // playing.
  Ref<AudioSource> clickRef(&click);
  // Buttons inside hidden overlays have to be found now, since nothing binds them later when the
  // overlay is shown.
  for (Button* b : canvas.getComponentsInChildren<Button>(/*includeInactive=*/true))
    b->onClick.bindPersistent([clickRef] {
      if (clickRef) clickRef->play();
    });
}

// Skin 2 loads "Backgrounds/bg_2", while 7 is no shipped pack and loads "Backgrounds/bg_0".
SpriteRef backdropSprite(Engine& e, int skin) {
  return e.resources().loadSprite("Backgrounds/bg_" + std::to_string(shippedSkin(skin)));
}

Image& skinBackdrop(Engine& e, GameObject& canvas) {
  // A picture is tinted white so that its own colours show unchanged. The backdrop takes no
  // raycasts, so it never catches a click.
  SpriteRef picture = backdropSprite(e, storedSkin(e));
  // Without its picture the backdrop is a plain fill in the screen's own paper colour.
  return image(stretched(e, "Background", canvas), picture, picture ? kWhite : glm::vec4(0.96f, 0.93f, 0.88f, 1.0f),
               false);
}

Button& roundButton(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    float diameter, const std::string& icon, std::function<void()> onClick, const std::string& caption,
                    glm::vec4 captionInk) {
  GameObject& go = element(e, name, parent, anchor, pos, {diameter, diameter});
  image(go, e.resources().loadSprite("UI/button_round"), backdropButton(storedSkin(e)));
  // The icon fills 53% of the circle and sits a little above its middle: a diameter of 200 gives
  // an icon of 106, raised by 4.4.
  const float side = diameter * 0.53f;
  GameObject& ic = element(e, name + "Icon", go, {0.5f, 0.5f}, {0.0f, diameter * 0.022f}, {side, side});
  image(ic, e.resources().loadSprite(icon), kWhite, false).preserveAspect = true;
  if (!caption.empty())
    label(e, name + "Caption", go, {0.5f, 0.0f}, {0.0f, -45.0f}, {260.0f, 60.0f}, caption, 40.0f, captionInk);
  auto& b = go.addComponent<Button>();
  // With no handler given nothing is bound, and the caller can still bind one on the returned
  // button.
  if (onClick) b.onClick.bindPersistent(std::move(onClick));
  return b;
}

Button& button(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               const std::string& text, glm::vec4 tint, glm::vec4 ink, const std::string& icon,
               std::function<void()> onClick) {
  GameObject& go = element(e, name, parent, anchor, pos, size);
  image(go, e.resources().loadSprite("UI/button"), tint);
  auto& b = go.addComponent<Button>();
  float shift = 0.0f;
  GameObject* iconObject = nullptr;
  if (!icon.empty()) {
    // The icon is 40 units shorter than the button, up to 84. At a height of 100 it is 60 wide,
    // and its centre at x = 80 leaves 50 units free on the left.
    float side = std::min(84.0f, size.y - 40.0f);
    GameObject& ic = element(e, name + "Icon", go, {0.0f, 0.5f}, {side * 0.5f + 50.0f, 4.0f}, {side, side});
    image(ic, e.resources().loadSprite(icon), ink, false).preserveAspect = true;
    // The label moves right to make room for the icon; a button with only an icon has no label to
    // move.
    shift = text.empty() ? 0.0f : 40.0f;
    iconObject = &ic;
  }
  if (!text.empty()) {
    // The type grows with the button's height up to 58: a height of 100 gives 42, and the cap is
    // reached at a little over 138.
    Text& words = label(e, name + "Label", go, {0.5f, 0.5f}, {shift, 4.0f}, {size.x - 80.0f, size.y - 30.0f}, text,
                        std::min(58.0f, size.y * 0.42f), ink);
    // The box starts under the icon: a long label keeps clear of it.
    if (iconObject) words.clearOf = iconObject;
  }
  if (onClick) b.onClick.bindPersistent(std::move(onClick));
  return b;
}

GameObject& overlay(Engine& e, const std::string& name, GameObject& parent, const std::string& title,
                    glm::vec2 cardSize, GameObject*& outPanel) {
  GameObject& panel = stretched(e, name, parent);
  // The image's default raycast stays on here, which is what keeps clicks from reaching the
  // controls behind the dimmer.
  image(panel, e.resources().loadSprite("UI/white"), {0.05f, 0.04f, 0.08f, 0.62f});
  GameObject& card = element(e, name + "Card", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, cardSize);
  image(card, e.resources().loadSprite("UI/panel"), kWhite);
  label(e, name + "Title", card, {0.5f, 1.0f}, {0.0f, -120.0f}, {cardSize.x - 100.0f, 120.0f}, title, 84.0f, kInk);
  // The card is a child of the panel, so a caller shows or hides both through the panel and adds
  // its content to the returned card.
  outPanel = &panel;
  return card;
}

}  // namespace twofold::ui_kit
