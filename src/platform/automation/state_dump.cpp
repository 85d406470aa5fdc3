#include "platform/automation/state_dump.h"

#include <string>
#include <variant>

#include "platform/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

std::string pathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// Two objects may share a path; the later ones get "#2", "#3", ... so nothing is lost.
void put(Json& object, const std::string& path, Json value) {
  std::string key = path;
  for (int n = 2; object.contains(key); ++n) key = path + "#" + std::to_string(n);
  object[key] = std::move(value);
}

}  // namespace

Json dumpEngineState(Engine& engine) {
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
  return out;
}

}  // namespace twofold
