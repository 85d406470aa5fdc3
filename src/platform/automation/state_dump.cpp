/*
 * Turns the running engine's state into JSON for automation. One walk over the UI objects in draw
 * order fills the label and button maps, and an optional second walk records where each element
 * sits and whether a press reaches it. UI geometry goes from canvas units through a CanvasFrame to
 * screen pixels and is then flipped to the top-left origin of a screenshot; world geometry gets
 * the same flip after the camera projection.
 */
#include "platform/automation/state_dump.h"

#include <algorithm>
#include <string>
#include <variant>

#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

std::string pathOf(const GameObject& go) {
  std::string path = go.name();
  // Climbs to the root and prepends each ancestor, so "Label" inside "Panel" inside "Canvas"
  // becomes "Canvas/Panel/Label".
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// Two objects may share a path; the later ones get "#2", "#3", ... so nothing is lost.
void put(Json& object, const std::string& path, Json value) {
  std::string key = path;
  // A third object at "A/B" finds "A/B" and "A/B#2" taken and ends up as "A/B#3".
  for (int n = 2; object.contains(key); ++n) key = path + "#" + std::to_string(n);
  object[key] = std::move(value);
}

Json colorOf(glm::vec4 c) { return Json::array({c.r, c.g, c.b, c.a}); }

Json layoutOf(Engine& engine) {
  Input& in = engine.input();
  const CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  const float height = static_cast<float>(in.screenHeight());
  PointerDispatch pointer;
  Json out = Json::array();
  for (GameObject* go : uiObjectsInDrawOrder(engine.world())) {
    const UiRect r = rectOf(*go, frame);
    const glm::vec2 min = frame.toScreen(r.min), max = frame.toScreen(r.min + r.size);
    // Screen y grows upward here, so the upper edge is height - max.y: on a screen 1920 high, a
    // rect from y 100 to 300 gets top 1620 and height 200.
    Json e{{"path", pathOf(*go)}, {"rect", Json::array({min.x, height - max.y, max.x - min.x, max.y - min.y})}};
    if (auto* i = go->getComponent<Image>(); i && i->isActiveAndEnabled())
      e["image"] = Json{{"color", colorOf(i->color)}, {"raycast", i->raycastTarget}};
    if (auto* t = go->getComponent<Text>(); t && t->isActiveAndEnabled())
      e["text"] = Json{{"text", t->text},
                       {"color", colorOf(t->color)},
                       {"fontSize", t->fontSize * frame.scale},
                       {"align", t->align == TextAlign::Left    ? "left"
                                 : t->align == TextAlign::Right ? "right"
                                                                : "center"}};
    if (auto* b = go->getComponent<Button>(); b && b->isActiveAndEnabled()) {
      // Compared by identity below, so another button or null at this centre point makes the
      // button unreachable.
      Button* hit = pointer.buttonAt(engine, frame.toScreen(r.center()));
      e["button"] = Json{{"interactable", b->interactable}, {"reachable", hit == b}};
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

Json dumpEngineState(Engine& engine, bool withLayout) {
  Json out;
  out["scene"] = engine.activeScene();
  out["frame"] = engine.frame();
  out["time"] = engine.time().time;
  Json labels = Json::object(), buttons = Json::object(), prefs = Json::object();
  for (GameObject* go : uiObjectsInDrawOrder(engine.world())) {
    if (auto* t = go->getComponent<Text>(); t && t->isActiveAndEnabled()) put(labels, pathOf(*go), t->text);
    if (auto* b = go->getComponent<Button>(); b && b->isActiveAndEnabled()) put(buttons, pathOf(*go), b->interactable);
  }
  for (const auto& [key, value] : engine.prefs().values())
    std::visit([&, &k = key](const auto& v) { prefs[k] = v; }, value);
  out["labels"] = std::move(labels);
  out["buttons"] = std::move(buttons);
  out["prefs"] = std::move(prefs);
  if (withLayout) out["layout"] = layoutOf(engine);
  return out;
}

}  // namespace twofold

namespace twofold {

Json screenRectOf(Engine& engine, glm::vec3 centre, glm::vec3 halfA, glm::vec3 halfB) {
  // World::find() passes over inactive objects, so a switched-off camera object gives null as
  // well.
  GameObject* go = engine.world().find("Main Camera");
  Camera* camera = go ? go->getComponent<Camera>() : nullptr;
  if (!camera) return nullptr;
  const Input& in = engine.input();
  // The bounds start inverted so that the first corner replaces both. All four corners are
  // projected because a turned camera can make any of them the outermost one.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (float a : {-1.0f, 1.0f})
    for (float b : {-1.0f, 1.0f}) {
      glm::vec3 p = camera->worldToScreen(centre + halfA * a + halfB * b, in.screenWidth(), in.screenHeight());
      lo = glm::min(lo, glm::vec2(p));
      hi = glm::max(hi, glm::vec2(p));
    }
  return Json::array({lo.x, static_cast<float>(in.screenHeight()) - hi.y, hi.x - lo.x, hi.y - lo.y});
}

}  // namespace twofold
