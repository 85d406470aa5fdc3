/*
 * Flattens the scene into one list of draw items whose corners are already in screen pixels. World
 * quads pass through each active camera and are sorted by distance, UI boxes go through the canvas
 * frame, and labels are placed straight from their pixel rectangles. The three passes append to
 * the same list and later items lie on top, so the order of their calls is the layering. The
 * corners of an item start at the lower left and run counter-clockwise before any transform turns
 * them.
 */
#include "platform/frame_drawing.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/lang/catalog.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// The item with its sort keys, which are dropped once the order is settled.
struct WorldQuad {
  DrawItem item;
  float depth;
  int order;
  size_t sequence;
};

// Walks depth first, parent before children, and an inactive object cuts off its whole subtree.
// Objects without a renderer are gathered too; addWorld looks at the components.
void collectRenderers(GameObject& go, std::vector<GameObject*>& out) {
  if (!go.activeInHierarchy()) return;
  out.push_back(&go);
  for (Transform* child : go.transform().children()) collectRenderers(child->gameObject(), out);
}

void addWorld(const World& world, int w, int h, DrawList& list) {
  std::vector<Camera*> cameras = world.findObjectsOfType<Camera>();
  cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](Camera* c) { return !c->isActiveAndEnabled(); }),
                cameras.end());
  // Lower depth paints first, so a camera of higher depth covers it; equal cameras keep the order
  // they were found in.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Only the lowest camera sets the background. With no active camera the list keeps its default
  // colour and gets no world items.
  if (!cameras.empty()) list.clearColor = cameras.front()->backgroundColor;

  std::vector<GameObject*> objects;
  for (GameObject* root : world.roots()) collectRenderers(*root, objects);

  for (Camera* camera : cameras) {
    std::vector<WorldQuad> quads;
    auto project = [&](GameObject& go, glm::vec2 size, TextureRef texture, glm::vec4 color, int order) {
      glm::mat4 m = go.transform().localToWorld();
      glm::vec2 half = size * 0.5f;
      // The quad is centred on the object's origin and flat in its local z = 0 plane.
      const glm::vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
      WorldQuad q;
      q.item.texture = std::move(texture);
      q.item.color = color;
      float depth = 0.0f;
      for (int i = 0; i < 4; ++i) {
        glm::vec3 p = camera->worldToScreen(glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f)), w, h);
        q.item.corners[i] = glm::vec2(p);
        // A quarter of each corner gives the mean, so a tilted quad sorts by its middle: corners
        // at 4, 4, 6 and 6 give 5.
        depth += p.z * 0.25f;
      }
      q.depth = depth;
      q.order = order;
      q.sequence = quads.size();
      if (depth >= 0.0f) quads.push_back(std::move(q));  // behind the camera: not seen
    };
    for (GameObject* go : objects) {
      // An object with both renderers gives two quads. The sprite comes first, so at equal depth
      // and order the mesh lies on top.
      if (auto* sr = go->getComponent<SpriteRenderer>(); sr && sr->isActiveAndEnabled() && sr->sprite)
        project(*go, sr->sprite->worldSize(), sr->sprite->texture, sr->color, sr->sortingOrder);
      if (auto* mr = go->getComponent<MeshRenderer>(); mr && mr->isActiveAndEnabled() && mr->sharedMaterial)
        project(*go, mr->size, mr->sharedMaterial->mainTexture, mr->sharedMaterial->color, mr->sortingOrder);
    }
    // Far to near; at equal depth the higher sorting order, then the later object, on top.
    std::stable_sort(quads.begin(), quads.end(), [](const WorldQuad& a, const WorldQuad& b) {
      if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;
      if (a.order != b.order) return a.order < b.order;
      return a.sequence < b.sequence;
    });
    // Each camera's quads are sorted on their own, so even the farthest quad of a later camera
    // covers the nearest of an earlier one.
    for (auto& q : quads) list.items.push_back(std::move(q.item));
  }
}

// Converts two opposite corners and builds the other two from them, so the box stays upright on
// screen.
DrawItem boxItem(const UiRect& r, const CanvasFrame& frame) {
  DrawItem item;
  glm::vec2 a = frame.toScreen(r.min), b = frame.toScreen(r.min + r.size);
  item.corners[0] = {a.x, a.y};
  item.corners[1] = {b.x, a.y};
  item.corners[2] = {b.x, b.y};
  item.corners[3] = {a.x, b.y};
  return item;
}

void addUi(const World& world, int w, int h, DrawList& list) {
  CanvasFrame frame = CanvasFrame::forScreen(w, h);
  for (GameObject* go : uiObjectsInDrawOrder(world)) {
    UiRect r = rectOf(*go, frame);
    if (auto* image = go->getComponent<Image>(); image && image->isActiveAndEnabled()) {
      UiRect box = r;
      const SpriteRef& sprite = image->activeSprite();
      if (image->preserveAspect && sprite && sprite->texture) {
        float aspect = static_cast<float>(sprite->texture->width) / sprite->texture->height;
        glm::vec2 size = r.size;
        // Shrinks the longer side and centres the result. A square sprite in a 200 by 100 box has
        // 2 > 1, so it becomes 100 by 100 with 50 free at either side.
        if (size.x / size.y > aspect)
          size.x = size.y * aspect;
        else
          size.y = size.x / aspect;
        box = {r.center() - size * 0.5f, size};
      }
      DrawItem item = boxItem(box, frame);
      item.texture = sprite ? sprite->texture : nullptr;
      item.color = image->color;
      if (auto* button = go->getComponent<Button>(); button && button->isActiveAndEnabled()) {
        // Dimmed when it cannot be pressed, darker while held down.
        if (!button->interactable) item.color *= glm::vec4(0.55f, 0.55f, 0.55f, 0.6f);
        // The two factors multiply: a button both disabled and pressed keeps 0.44 of its colour
        // and 0.6 of its alpha.
        if (button->pressed) item.color *= glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
      }
      list.items.push_back(std::move(item));
    }
    // Words follow the image of the same object, so a label lies over its own background.
    if (auto* text = go->getComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
      DrawItem item = boxItem(r, frame);
      item.kind = DrawItem::Kind::Text;
      item.text = text->text;
      item.fontSize = text->fontSize * frame.scale;
      item.color = text->color;
      item.align = text->align;
      item.bold = text->bold;
      item.singleLine = text->singleLine;
      if (GameObject* icon = text->clearOf.get(); icon && icon->activeInHierarchy()) {
        // An icon's picture keeps a tenth of its box free at each side; the words may come into it.
        const UiRect beside = rectOf(*icon, frame);
        // With the icon at 10, 40 wide, and the text box starting at 0, 46 units are kept clear,
        // or 92 pixels at scale 2. A text box that starts beyond the icon gets 0.
        item.clearLeft = std::max(0.0f, (beside.min.x + beside.size.x * 0.9f - r.min.x) * frame.scale);
        // As far from the control's right edge as the icon stands from its left one.
        if (const Transform* control = icon->transform().parent()) {
          const UiRect outer = rectOf(control->gameObject(), frame);
          // In a control from 0 to 200 with the icon at 10, words stop at 190; a text box ending
          // at 195 gives up 5 units.
          const float right = outer.min.x + outer.size.x - (beside.min.x - outer.min.x);
          item.clearRight = std::max(0.0f, (r.min.x + r.size.x - right) * frame.scale);
        }
      }
      list.items.push_back(std::move(item));
    }
  }
}

void addGui(const Gui& gui, int h, DrawList& list) {
  for (const auto& label : gui.labels()) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    // Label rectangles measure y down from the top, screen corners up from the bottom. At height
    // 1000, y 20 and height 30 give top 980 and bottom 950.
    float x = label.rect.x, top = h - label.rect.y, bottom = top - label.rect.w;
    item.corners[0] = {x, bottom};
    item.corners[1] = {x + label.rect.z, bottom};
    item.corners[2] = {x + label.rect.z, top};
    item.corners[3] = {x, top};
    item.text = label.text;
    // Without a size of its own a label takes a fortieth of the screen height, 48 at 1920, and
    // never less than 12.
    item.fontSize = label.fontSize > 0 ? static_cast<float>(label.fontSize) : std::max(12.0f, h / 40.0f);
    item.align = TextAlign::Left;
    list.items.push_back(std::move(item));
  }
}

}  // namespace

DrawList buildDrawList(const World& world, const Gui& gui, int screenWidth, int screenHeight) {
  DrawList list;
  list.language = lang::current();  // the backend draws Han characters in its shapes
  addWorld(world, screenWidth, screenHeight, list);
  addUi(world, screenWidth, screenHeight, list);
  addGui(gui, screenHeight, list);
  return list;
}

}  // namespace twofold
