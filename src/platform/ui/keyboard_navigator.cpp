/*
 * Walks a keyboard focus over the controls on screen, working from a list that is built anew from
 * the world for each update and each GUI pass. update() reads the keys, lets settle() rescue a
 * focus that went out of reach, then steps, moves by direction or clicks. onGUI() settles once
 * more and puts the ring around the result. Moves go through moveTo(), which hands over the
 * typing, and are followed by sayFocus(). The flag engaged_ gates it: a navigation key sets it,
 * and a pointer press or disabling clears it together with the focus.
 */
#include "platform/ui/keyboard_navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/access/announcer.h"
#include "platform/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/spoken_name.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// The button art the rings were drawn around (resources/UI, made by tools/art/ui.cpp).
constexpr glm::vec2 kButtonArt{480.0f, 140.0f};
constexpr glm::vec2 kRoundArt{160.0f, 160.0f};
constexpr size_t kReturnDepth = 8;  // overlays are rarely stacked deeper than two

// Gives null for a disabled control, so a search that climbs the parents goes on past it.
Component* controlOf(GameObject& go) {
  if (auto* b = go.getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
  if (auto* f = go.getComponent<InputField>(); f && f->isActiveAndEnabled()) return f;
  return nullptr;
}

// The same rule the pointer follows: an enabled raycast image or a text field takes a press.
bool takesPointer(const GameObject& go) {
  // A text field counts even while disabled, so it still hides what lies beneath it, just as in
  // PointerDispatch::topTargetAt.
  auto* image = go.getComponent<Image>();
  return (image && image->isActiveAndEnabled() && image->raycastTarget) || go.getComponent<InputField>();
}

// The loop doesn't stop at the first hit, so the outermost canvas wins, where canvasOf gives the
// nearest. The ring has to sit above nested canvases too.
GameObject* rootCanvasObject(GameObject& go) {
  GameObject* found = nullptr;
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) found = &t->gameObject();
  return found;
}

// Buttons and null fail the cast and are left alone, so callers needn't check what they pass.
void typing(Component* c, bool on) {
  if (auto* field = dynamic_cast<InputField*>(c)) field->focused = on;
}

// Rows from the top, each read from the left: two controls share a row when their centres are
// less than half the lower one's height apart.
template <class C>
void sortInReadingOrder(std::vector<C>& cs) {
  // Sharing a row isn't transitive, so it can't be part of one comparison; the list is sorted by
  // height first and then cut into rows. Each control is measured against the row's first one,
  // which stops a staircase from merging: with heights of 100 and centres at 500, 460 and 440, the
  // second joins (40 < 50) but the third starts a new row (60), though it is only 20 below the
  // second.
  std::stable_sort(cs.begin(), cs.end(), [](const C& a, const C& b) { return a.rect.center().y > b.rect.center().y; });
  for (size_t start = 0; start < cs.size();) {
    size_t end = start + 1;
    const float top = cs[start].rect.center().y;
    while (end < cs.size() &&
           top - cs[end].rect.center().y < 0.5f * std::min(cs[start].rect.size.y, cs[end].rect.size.y))
      ++end;
    std::stable_sort(cs.begin() + static_cast<long>(start), cs.begin() + static_cast<long>(end),
                     [](const C& a, const C& b) { return a.rect.center().x < b.rect.center().x; });
    start = end;
  }
}

}  // namespace

// Lists unreachable controls as well, because settle() must tell a covered control from one that
// is gone. Entries in rects and objects match by index, and that index becomes drawIndex.
std::vector<KeyboardNavigator::Control> KeyboardNavigator::controls() const {
  Input& in = engine().input();
  CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  std::vector<GameObject*> objects = uiObjectsInDrawOrder(world());
  std::vector<UiRect> rects;
  rects.reserve(objects.size());
  for (GameObject* go : objects) rects.push_back(rectOf(*go, frame));

  std::vector<Control> out;
  for (size_t i = 0; i < objects.size(); ++i) {
    Component* control = controlOf(*objects[i]);
    if (!control) continue;
    Control c{control, rects[i], false, false, i};
    auto* button = dynamic_cast<Button*>(control);
    glm::vec2 p = c.rect.center();
    bool onScreen = c.rect.size.x > 0.0f && c.rect.size.y > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= frame.size.x &&
                    p.y <= frame.size.y;
    // A button that isn't interactable skips the test and ends up neither reachable nor covered,
    // so settle() doesn't note it as a place to return to.
    if (onScreen && (!button || button->interactable)) {
      // Whatever a press at the centre would reach: the top-most target, then up to its control.
      Component* reached = nullptr;
      // Only the top-most target under the centre counts, and the search ends there even when no
      // control is found above it. A plain panel with a raycast image therefore covers the buttons
      // behind it, while a label inside a button leads up to that button.
      for (size_t j = objects.size(); j-- > 0;) {
        if (!takesPointer(*objects[j]) || !rects[j].contains(p)) continue;
        for (GameObject* go = objects[j]; go && !reached;) {
          reached = controlOf(*go);
          Transform* parent = go->transform().parent();
          go = parent ? &parent->gameObject() : nullptr;
        }
        break;
      }
      c.reachable = reached == control;
      c.covered = !c.reachable;
    }
    out.push_back(c);
  }
  sortInReadingOrder(out);
  return out;
}

std::vector<KeyboardNavigator::Reachable> KeyboardNavigator::reachable() const {
  std::vector<Reachable> out;
  for (const Control& c : controls())
    if (c.reachable) out.push_back({c.control, c.rect});
  return out;
}

GameObject* KeyboardNavigator::ring() const { return halo_ && halo_->activeSelf() ? halo_.get() : nullptr; }

// The old field gives up the typing before the new one gets it, so two fields don't both take
// keys. Landing on the same control again changes nothing.
void KeyboardNavigator::moveTo(Component* next) {
  if (next == focus_.get()) return;
  typing(focus_.get(), false);
  focus_ = next;
  // A text field takes the typing as soon as the keyboard lands on it.
  typing(next, true);
}

// Position and total count reachable controls only: with the second of three covered, the third is
// "2 of 2". An index of 0 means the focus isn't among them, and nothing is said. The name is kept
// in lastSaid_ so that a later press can tell whether the label changed.
void KeyboardNavigator::sayFocus(const std::vector<Control>& all) {
  int index = 0, count = 0;
  for (const Control& c : all)
    if (c.reachable) {
      ++count;
      if (c.control == focus_.get()) index = count;
    }
  if (index == 0) return;
  lastSaid_ = spokenName(*focus_.get());
  engine().service<Announcer>().say(focusSentence(*focus_.get(), index, count));
}

void KeyboardNavigator::clear() {
  Component* field = dynamic_cast<InputField*>(focus_.get());
  // A click may just have put the typing into this very field; leave that to the pointer.
  if (field && field != engine().pointer().focusedField()) typing(field, false);
  focus_.reset();
  engaged_ = false;
  returnTo_.clear();
  if (halo_) halo_->setActive(false);
}

// Looks for a new place in a fixed order: the control an overlay took the focus from, the first
// control drawn after the current one, the next in reading order, and, if the current one is gone,
// the nearest to where it was. With nothing reachable the focus stays as it is and the result is
// false.
bool KeyboardNavigator::settle(const std::vector<Control>& all) {
  if (!engaged_) return false;
  Component* current = focus_.get();
  auto find = [&](Component* c) {
    return std::find_if(all.begin(), all.end(), [c](const Control& x) { return c && x.control == c; });
  };
  auto it = find(current);
  if (it != all.end() && it->reachable) {
    // Refreshed while the control is still there, because once it is gone this is the only trace
    // of where it stood.
    lastCentre_ = it->rect.center();
    return false;
  }
  // Covered by an overlay: come back here once it is gone.
  if (it != all.end() && it->covered && (returnTo_.empty() || returnTo_.back().get() != current)) {
    returnTo_.push_back(current);
    if (returnTo_.size() > kReturnDepth) returnTo_.erase(returnTo_.begin());
  }
  Component* next = nullptr;
  // Newest first: entries that are gone are dropped, and one still under an overlay ends the
  // search but stays for later. Say A is covered by a dialog: A is stored and the focus goes to
  // the dialog's B. When the dialog closes, B is no longer found, A is reachable again, and the
  // focus returns to it.
  while (!returnTo_.empty() && !next) {
    auto back = find(returnTo_.back().get());
    if (back != all.end() && back->reachable) next = back->control;
    if (back != all.end() && !back->reachable) break;  // still under an overlay
    returnTo_.pop_back();
  }
  if (!next && it != all.end()) {
    // Still there but out of reach: an overlay came, drawn after what it covers. Its first
    // control in reading order takes the focus; else the next one in order.
    for (const Control& c : all)
      if (c.reachable && c.drawIndex > it->drawIndex) {
        next = c.control;
        break;
      }
    size_t from = static_cast<size_t>(it - all.begin());
    // Wraps round the end: from index 3 of 5 it tries 4, 0, 1, 2 and then 3 itself.
    for (size_t k = 1; k <= all.size() && !next; ++k)
      if (const Control& c = all[(from + k) % all.size()]; c.reachable) next = c.control;
  }
  // Reached with a candidate still possible only when the old control has left the list. Squared
  // distances are enough, as they are only compared.
  if (!next) {
    float best = 0.0f;
    for (const Control& c : all) {
      if (!c.reachable) continue;
      glm::vec2 d = c.rect.center() - lastCentre_;
      float dist = glm::dot(d, d);
      if (!next || dist < best) next = c.control, best = dist;
    }
  }
  if (!next) return false;
  moveTo(next);
  // The lookup can't fail, since each candidate above was taken from `all`.
  lastCentre_ = find(next)->rect.center();
  sayFocus(all);
  return true;
}

void KeyboardNavigator::step(const std::vector<Control>& all, int by) {
  std::vector<Component*> order;
  for (const Control& c : all)
    if (c.reachable) order.push_back(c.control);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focus_.get());
  int n = static_cast<int>(order.size());
  // Without a reachable focus the start lies just outside the list, so Tab lands on the first
  // control and Shift+Tab on the last. For the latter with five controls, (0 - 1) % 5 is -1 in
  // C++, and adding 5 before the second remainder gives 4.
  int at = it == order.end() ? (by > 0 ? -1 : 0) : static_cast<int>(it - order.begin());
  moveTo(order[((at + by) % n + n) % n]);
  sayFocus(all);
}

// Unlike step(), this doesn't wrap: with nothing in that direction the focus stays and nothing is
// said.
void KeyboardNavigator::moveToward(const std::vector<Control>& all, glm::vec2 dir) {
  auto it = std::find_if(all.begin(), all.end(), [&](const Control& c) { return c.control == focus_.get(); });
  if (it == all.end() || !it->reachable) return step(all, 1);
  glm::vec2 from = it->rect.center();
  Component* best = nullptr;
  float bestScore = 0.0f;
  for (const Control& c : all) {
    if (!c.reachable || c.control == it->control) continue;
    glm::vec2 d = c.rect.center() - from;
    float along = glm::dot(d, dir);
    // Drops what is behind or level with the focus, which would otherwise get a low score.
    if (along < 1.0f) continue;
    // Straight ahead beats a shorter hop to the side.
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // `dir` has length one, so both parts are in canvas units. A control 200 straight ahead scores
    // 200 and beats one 100 ahead and 80 to the side, which scores 260.
    float score = along + 2.0f * across;
    if (!best || score < bestScore) best = c.control, bestScore = score;
  }
  if (best) {
    moveTo(best);
    sayFocus(all);
  }
}

void KeyboardNavigator::update() {
  Input& in = engine().input();
  bool pointerUsed = in.getMouseButtonDown(0) || in.getMouseButtonDown(1) || in.getMouseButtonDown(2) ||
                     std::any_of(in.touches().begin(), in.touches().end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Began; });
  // Checked before the keys, so a key pressed in the same frame as a click is ignored.
  if (pointerUsed) {
    if (engaged_) clear();
    return;
  }
  const bool tab = in.getKeyDown(Key::Tab);
  glm::vec2 dir(0.0f);
  if (useArrows) {
    if (in.getKeyDown(Key::Left))
      dir = {-1.0f, 0.0f};
    else if (in.getKeyDown(Key::Right))
      dir = {1.0f, 0.0f};
    else if (in.getKeyDown(Key::Up))
      dir = {0.0f, 1.0f};
    else if (in.getKeyDown(Key::Down))
      dir = {0.0f, -1.0f};
  }
  const bool press = in.getKeyDown(Key::Return) || in.getKeyDown(Key::Space);
  // Return and Space can't start the navigation, so before the first Tab or arrow they press
  // nothing here.
  if (!engaged_ && !tab && dir == glm::vec2(0.0f)) return;

  std::vector<Control> all = controls();
  if (!engaged_) {
    // The first key only shows where the focus is.
    engaged_ = true;
    // An arrow as the first key lands on the first control, whichever way it points.
    step(all, tab && in.getKey(Key::Shift) ? -1 : 1);
    return;
  }
  // A press right after the focus moved on its own waits: the player has not seen where it went.
  const bool moved = settle(all);
  // Tab and arrows still act after settle() moved the focus and go on from its new place; only a
  // press is held back.
  if (tab) {
    step(all, in.getKey(Key::Shift) ? -1 : 1);
  } else if (dir != glm::vec2(0.0f)) {
    moveToward(all, dir);
  } else if (press && !moved) {
    // With a text field focused the cast gives null, so Return and Space don't click anything.
    auto* button = dynamic_cast<Button*>(focus_.get());
    auto it = std::find_if(all.begin(), all.end(), [&](const Control& c) { return c.control == button; });
    if (button && it != all.end() && it->reachable) {
      button->click();
      // A switch says its new state: the label it shows now, when that changed.
      if (focus_.get() == button && button->gameObject().activeInHierarchy()) {
        std::string name = spokenName(*button);
        if (name != lastSaid_) {
          lastSaid_ = name;
          engine().service<Announcer>().say(name);
        }
      }
    }
  }
}

void KeyboardNavigator::onGUI() {
  if (!engaged_) return;
  // Built again rather than kept from update(), since a click there may have opened or closed
  // something.
  std::vector<Control> all = controls();
  settle(all);
  auto it = std::find_if(all.begin(), all.end(), [&](const Control& c) { return c.control == focus_.get(); });
  if (it == all.end() || !it->reachable) {
    // Only the ring is hidden; engaged_ stays set, so it comes back once something is reachable.
    if (halo_) halo_->setActive(false);
    return;
  }
  placeRing(it->control->gameObject(), it->rect);
}

void KeyboardNavigator::placeRing(GameObject& target, const UiRect& rect) {
  Resources& res = engine().resources();
  auto* image = target.getComponent<Image>();
  const bool round = image && image->activeSprite() && image->activeSprite()->name == "UI/button_round";
  SpriteRef ringArt = res.loadSprite(round ? "UI/focus_ring_round" : "UI/focus_ring");
  SpriteRef haloArt = res.loadSprite(round ? "UI/focus_ring_round_halo" : "UI/focus_ring_halo");
  // Logged once, as this would otherwise repeat on each GUI pass.
  if (!ringArt || !haloArt || !ringArt->texture) {
    if (!missingArtLogged_) engine().log().error("KeyboardNavigator: the focus ring art is missing");
    missingArtLogged_ = true;
    return;
  }
  GameObject* canvas = rootCanvasObject(target);
  if (!canvas) return;

  if (!halo_) {
    World& w = world();
    GameObject& halo = w.createObject("KeyboardFocus", canvas);
    auto& rt = halo.addComponent<RectTransform>();
    // A zero anchor makes the local position count from the canvas's lower left corner, so the
    // target's centre can be used as it is.
    rt.anchor = glm::vec2(0.0f);
    // Drawn on top, the halo would otherwise take the press at the control's centre, and
    // controls() would report the focused control as covered. The same goes for the ring below.
    halo.addComponent<Image>().raycastTarget = false;
    GameObject& ring = w.createObject("KeyboardFocusRing", &halo);
    auto& inner = ring.addComponent<RectTransform>();
    // Stretched with no inset, the ring follows the halo's rect, so only the halo needs sizing.
    inner.stretch = true;
    inner.size = glm::vec2(0.0f);
    ring.addComponent<Image>().raycastTarget = false;
    halo_ = &halo;
    ring_ = &ring;
  }
  Transform& t = halo_->transform();
  // Last under its canvas, so it draws over everything the canvas holds.
  if (t.parent() != &canvas->transform() || &canvas->transform().child(canvas->transform().childCount() - 1) != &t) {
    t.setParent(nullptr, false);
    t.setParent(&canvas->transform(), false);
  }
  halo_->setActive(true);
  glm::vec2 art = round ? kRoundArt : kButtonArt;
  // Keeps the ring's margin in proportion to the control: if the ring art were 528 wide, 528 / 480
  // = 1.1, and a 300 unit button would get a ring 330 wide.
  glm::vec2 grow = glm::vec2(ringArt->texture->width, ringArt->texture->height) / art;
  halo_->getComponent<RectTransform>()->size = rect.size * grow;
  t.setLocalPosition({rect.center(), 0.0f});
  // rect.size is final, and rectOf multiplies by this scale, so anything but 1 would size the ring
  // wrongly.
  t.setLocalScale(glm::vec3(1.0f));
  auto* haloImage = halo_->getComponent<Image>();
  haloImage->sprite = haloArt;
  haloImage->color = haloColor;
  if (ring_)
    if (auto* ringImage = ring_->getComponent<Image>()) {
      ringImage->sprite = ringArt;
      ringImage->color = ringColor;
    }
}

// Without this the ring would stay on screen with no update left to move or hide it.
void KeyboardNavigator::onDisable() { clear(); }

}  // namespace twofold
