/*
 * Records the objects under the column and card roots once, in awake, then rewrites positions,
 * sizes, fonts and anchors from those records when the canvas size or the orientation changes.
 * Each pass starts from the records and not from the current values, so zooms never pile up and
 * portrait can be put back. Landscape overrides have to be registered before awake runs, because
 * that is when they are copied into the records.
 */
#include "screens/options_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "screens/landscape.h"

namespace twofold {

void OptionsLayout::remember(GameObject& root, Group& group) {
  // The root first, then everything under it; a zoom scales them all alike.
  auto keep = [&](GameObject& go) {
    Authored a;
    a.go = &go;
    a.position = glm::vec2(go.transform().localPosition());
    if (auto* rt = go.getComponent<RectTransform>()) a.size = rt->size;
    if (auto* t = go.getComponent<Text>()) a.fontSize = t->fontSize;
    if (auto* rt = go.getComponent<RectTransform>()) a.anchor = rt->anchor;
    a.landscapePosition = a.position;
    a.landscapeSize = a.size;
    a.landscapeFont = a.fontSize;
    // There is no break, so with two overrides for one object the later position wins. A zero size
    // or font leaves the value found so far.
    for (const Override& o : overrides_) {
      if (o.go.get() != &go) continue;
      a.moved = true;
      a.landscapePosition = o.position;
      if (o.size != glm::vec2(0.0f)) a.landscapeSize = o.size;
      if (o.fontSize > 0.0f) a.landscapeFont = o.fontSize;
    }
    authored_.push_back(a);
  };
  // The range is half-open and starts at the root. groupOf and place both rely on the root being
  // its first record.
  const size_t first = authored_.size();
  std::vector<GameObject*> todo{&root};
  while (!todo.empty()) {
    GameObject* go = todo.back();
    todo.pop_back();
    keep(*go);
    for (Transform* child : go->transform().children()) todo.push_back(&child->gameObject());
  }
  group.members.push_back({first, authored_.size()});
}

OptionsLayout::Group OptionsLayout::groupOf(const std::vector<Ref<GameObject>>& roots) {
  Group g;
  // The bounds start inside out, so the first root replaces both corners. Only the roots' own
  // rectangles count: a root at (0, 100) sized 200 by 50 gives (-100, 75) to (100, 125), whatever
  // its children cover.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const Ref<GameObject>& r : roots) {
    if (!r) continue;
    remember(*r, g);
    const Authored& a = authored_[g.members.back().first];
    lo = glm::min(lo, a.landscapePosition - a.landscapeSize * 0.5f);
    hi = glm::max(hi, a.landscapePosition + a.landscapeSize * 0.5f);
  }
  // A group without roots keeps a zero extent, which apply takes as no limit on the zoom.
  if (g.members.empty()) return g;
  g.centre = (lo + hi) * 0.5f;
  g.extent = hi - lo;
  return g;
}

void OptionsLayout::inLandscape(GameObject& go, glm::vec2 pos, glm::vec2 size, float fontSize) {
  overrides_.push_back({&go, pos, size, fontSize});
}

void OptionsLayout::awake() {
  left_ = groupOf(leftColumn);
  right_ = groupOf(rightColumn);
  for (const Ref<GameObject>& c : cards) cards_.push_back(groupOf({c}));
  update();
}

void OptionsLayout::update() {
  Input& in = engine().input();
  const glm::vec2 canvas = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight()).size;
  const bool landscape = isLandscape(in.screenWidth(), in.screenHeight());
  // Objects are touched only on a change. The -1 starting values match no real canvas or
  // orientation, so the call from awake does the first layout.
  if (canvas == appliedCanvas_ && appliedLandscape_ == static_cast<int>(landscape)) return;
  appliedCanvas_ = canvas;
  appliedLandscape_ = landscape;
  apply(canvas, landscape);
}

// Every member of `group` moved so the group's centre lands `at` (offsets from the canvas
// centre), and zoomed by `k` about it; what lies under the members is zoomed about them.
void OptionsLayout::place(const Group& group, glm::vec2 at, float k) {
  for (const auto& [first, last] : group.members) {
    for (size_t i = first; i < last; ++i) {
      const Authored& a = authored_[i];
      GameObject* go = a.go.get();
      if (!go) continue;
      // A root is placed by its distance from the group's centre: 100 above it with a zoom of 1.5
      // lands 150 above `at`. A descendant's position is an offset from its own parent, which has
      // already been placed, so it is only multiplied.
      const glm::vec2 p = i == first ? at + (a.landscapePosition - group.centre) * k : a.landscapePosition * k;
      go->transform().setLocalPosition({p, go->transform().localPosition().z});
      if (auto* rt = go->getComponent<RectTransform>()) {
        rt->size = a.landscapeSize * k;
        // Override positions are measured from the parent's centre, so the anchor has to move
        // there too. restore puts the authored anchor back.
        if (a.moved) rt->anchor = {0.5f, 0.5f};
      }
      if (auto* t = go->getComponent<Text>()) t->fontSize = a.landscapeFont * k;
    }
  }
}

// Everything as authored: the portrait layout.
void OptionsLayout::restore() {
  for (const Authored& a : authored_) {
    GameObject* go = a.go.get();
    if (!go) continue;
    go->transform().setLocalPosition({a.position, go->transform().localPosition().z});
    if (auto* rt = go->getComponent<RectTransform>()) {
      rt->size = a.size;
      rt->anchor = a.anchor;
    }
    if (auto* t = go->getComponent<Text>()) t->fontSize = a.fontSize;
  }
}

void OptionsLayout::apply(glm::vec2 canvas, bool landscape) {
  if (!landscape) {
    zoom_ = 1.0f;
    restore();
    return;
  }
  // Two columns, each in its half of the canvas, above the banner's strip.
  const float high = canvas.y - bottomRoom - 2.0f * margin;
  // On a canvas of 1920 by 1080 with the default margins, each column has 780 by 760 to fill. One
  // measuring 600 by 500 is held by its width: 780 / 600 gives a zoom of 1.3.
  const float wide = canvas.x * 0.5f - 2.0f * margin;
  float k = maxZoom;
  for (const Group* g : {&left_, &right_})
    if (g->extent.x > 0.0f && g->extent.y > 0.0f) k = std::min({k, high / g->extent.y, wide / g->extent.x});
  // Both columns share the smaller zoom, so their controls match in size. It never drops below 1:
  // a column larger than its room keeps its authored size.
  zoom_ = std::max(1.0f, k);
  // Half the strip's height upward is the middle of the space left above it.
  const float y = bottomRoom * 0.5f;
  place(left_, {-canvas.x * 0.25f, y}, zoom_);
  place(right_, {canvas.x * 0.25f, y}, zoom_);
  const float below = cardsClearBanner ? bottomRoom : 0.0f;
  for (const Group& c : cards_) {
    float kc = maxZoom;
    if (c.extent.x > 0.0f && c.extent.y > 0.0f)
      kc = std::min({kc, (canvas.y - below - 2.0f * margin) / c.extent.y, (canvas.x - 2.0f * margin) / c.extent.x});
    // Unlike the columns, each card has its own zoom and stays on its own centre, raised by half
    // of whatever strip it must clear.
    place(c, c.centre + glm::vec2(0.0f, below * 0.5f), std::max(1.0f, kc));
  }
}

}  // namespace twofold
