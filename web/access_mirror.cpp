#include "access_mirror.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "board/main.h"
#include "board/plate.h"
#include "gridboard/grid_dump.h"
#include "gridboard/grid_manager.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace twofold {

AccessMirror* AccessMirror::current_ = nullptr;

namespace {

// What a frame compares in place of the description it would otherwise build: FNV-1a over
// bytes for texts, a word at a time for numbers and pointers.
struct Hash {
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void add(const T& v) {
    static_assert(sizeof(T) <= sizeof(uint64_t));
    uint64_t word = 0;
    std::memcpy(&word, &v, sizeof v);
    h = (h ^ word) * kPrime;
  }
  void add(const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * kPrime;
    add(s.size());
  }
};

// The widgets have no subclasses, so a look at the exact type is enough (and far cheaper, on
// every object of the screen, than a dynamic_cast).
template <class T>
T* exactly(Component* c) {
  return c && typeid(*c) == typeid(T) && c->alive() ? static_cast<T*>(c) : nullptr;
}

// The top canvases under an active object, as uiObjectsInDrawOrder finds them (a canvas inside
// another one is part of it), without building the lists it builds.
void topCanvases(GameObject& go, std::vector<std::pair<int, GameObject*>>& out) {
  for (const auto& c : go.components())
    if (auto* canvas = exactly<Canvas>(c.get())) {
      if (canvas->enabled()) out.push_back({canvas->sortingOrder, &go});
      return;
    }
  for (Transform* child : go.transform().children())
    if (child->gameObject().activeSelf()) topCanvases(child->gameObject(), out);
}

// Where an active UI object and everything active under it stand, and what takes the pointer.
void hashLayout(const GameObject& go, Hash& h) {
  const Button* button = nullptr;
  const Image* image = nullptr;
  bool field = false;
  for (const auto& c : go.components()) {
    if (!button) button = exactly<Button>(c.get());
    if (!image) image = exactly<Image>(c.get());
    if (!field) field = exactly<InputField>(c.get()) != nullptr;
  }
  const glm::vec3 p = go.transform().localPosition();
  h.add(&go);
  h.add(p.x);
  h.add(p.y);
  h.add(go.transform().localScale().x);
  h.add(button ? (button->interactable ? 2 : 1) : 0);
  h.add((image && image->enabled() && image->raycastTarget) || field);
  for (const Transform* child : go.transform().children())
    if (child->gameObject().activeSelf()) hashLayout(child->gameObject(), h);
}

// The texts a control's name is made of, as nameOf joins them.
void hashTextsUnder(const Transform& t, Hash& h) {
  for (const Transform* child : t.children()) {
    const GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;
    if (auto* text = go.getComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty())
      h.add(text->text);
    hashTextsUnder(*child, h);
  }
}

// While frames run without end (a drifting backdrop) the screen is looked at this often.
constexpr double kLookEveryMs = 1000.0;
const char* const kReads[] = {"readBoard", "readRow", "readColumn", "readScore", "readFree"};

void quoted(std::string& out, const std::string& s) {
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += ch;
    }
  }
  out += '"';
}

std::string pathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

bool takesPointer(const GameObject& go) {
  auto* image = go.getComponent<Image>();
  return (image && image->isActiveAndEnabled() && image->raycastTarget) || go.getComponent<InputField>();
}

// A button says what its labels say; one with only an icon, what its name says
// ("BackToMenuButton": "Back to menu").
std::string nameFromObject(const std::string& objectName) {
  std::string base = objectName;
  for (const char* tail : {"Button", "Btn"})
    if (base.size() > std::string(tail).size() && base.ends_with(tail))
      base.resize(base.size() - std::string(tail).size());
  std::string out;
  for (size_t i = 0; i < base.size(); ++i) {
    char c = base[i];
    if (i > 0 && c >= 'A' && c <= 'Z') {
      out += ' ';
      c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

void textsUnder(const Transform& t, std::string& out) {
  for (const Transform* child : t.children()) {
    const GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;
    if (auto* text = go.getComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
      if (!out.empty()) out += ' ';
      out += text->text;
    }
    textsUnder(*child, out);
  }
}

std::string nameOf(const GameObject& go) {
  std::string name;
  textsUnder(go.transform(), name);
  return name.empty() ? nameFromObject(go.name()) : name;
}

bool under(const GameObject& go, const GameObject& ancestor) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// The control (button or field) an object belongs to: itself or the nearest one above it.
const GameObject* controlAbove(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (g.getComponent<Button>() || g.getComponent<InputField>()) return &g;
  }
  return nullptr;
}

}  // namespace

AccessMirror::AccessMirror(Engine& engine, std::function<void()> wake) : engine_(engine), wake_(std::move(wake)) {
  current_ = this;
  listener_ = engine_.service<Announcer>().listen([this](const Announcer::Sentence& s) {
    const double start = emscripten_get_now();
    said_ = true;
    EM_ASM(
        {
          if (Module.twofoldSay) Module.twofoldSay(UTF8ToString($0), $1);
        },
        s.text.c_str(), s.urgency == Urgency::Assertive ? 1 : 0);
    busyMs_ += emscripten_get_now() - start;
  });
  engine_.onBeforeUpdate([this] { runQueued(); });
}

AccessMirror::~AccessMirror() {
  if (current_ == this) current_ = nullptr;
  if (auto* announcer = engine_.findService<Announcer>()) announcer->unlisten(listener_);
}

void AccessMirror::press(const std::string& id) {
  queue_.push_back({'p', id, {}});
  wake_();
}

void AccessMirror::read(const std::string& command, const std::string& argument) {
  queue_.push_back({'r', command, argument});
  wake_();
}

void AccessMirror::enter(const std::string& id, const std::string& text) {
  queue_.push_back({'e', id, text});
  wake_();
}

// Inside the frame, where the pointer's clicks happen: a press lands only on a control the
// keyboard could reach right now, as Return would.
void AccessMirror::runQueued() {
  if (queue_.empty()) return;
  std::vector<Queued> queued;
  queued.swap(queue_);
  commanded_ = true;
  auto* navigator = engine_.world().findObjectOfType<KeyboardNavigator>();
  for (const Queued& q : queued) {
    if (q.kind == 'r') {
      engine_.service<Announcer>().run(q.a, q.b);
      continue;
    }
    auto it = controls_.find(q.a);
    Component* target = it == controls_.end() ? nullptr : it->second.get();
    if (!target || !navigator) continue;
    auto reach = navigator->reachable();
    if (std::none_of(reach.begin(), reach.end(), [&](const auto& r) { return r.control == target; })) continue;
    if (auto* button = dynamic_cast<Button*>(target); button && q.kind == 'p') {
      button->click();
    } else if (auto* field = dynamic_cast<InputField*>(target); field && q.kind == 'e') {
      // What the field would have kept had the text been typed into it.
      std::string kept;
      for (char ch : q.b) {
        if (static_cast<unsigned char>(ch) < 32) continue;
        if (field->digitsOnly && !(ch >= '0' && ch <= '9') && !(ch == '-' && kept.empty())) continue;
        kept += ch;
      }
      field->setText(kept);
    }
  }
}

bool AccessMirror::tabLeaves(bool forward) const {
  auto* navigator = engine_.world().findObjectOfType<KeyboardNavigator>();
  if (!navigator) return true;
  auto reach = navigator->reachable();
  if (reach.empty()) return true;
  Component* at = navigator->focused();
  if (!at) return false;  // the first Tab shows where the ring starts
  return at == (forward ? reach.back().control : reach.front().control);
}

// What decides which controls and texts are seen: the UI objects in draw order, where they
// stand, which buttons take presses, the window's size. Texts may change without a new survey.
uint64_t AccessMirror::layoutSignature() const {
  Hash h;
  h.add(engine_.input().screenWidth());
  h.add(engine_.input().screenHeight());
  std::vector<std::pair<int, GameObject*>> canvases;
  for (GameObject* root : engine_.world().roots())
    if (root->activeInHierarchy()) topCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, go] : canvases) hashLayout(*go, h);
  return h.h;
}

// Everything else the screen's description says, so a frame builds it only when it changed.
uint64_t AccessMirror::textSignature() {
  Hash h;
  h.add(engine_.activeScene());
  h.add(lang::current());
  for (const Shown& s : shown_) {
    Component* c = s.control.get();
    h.add(c);
    if (!c) continue;
    if (auto* field = dynamic_cast<InputField*>(c)) {
      Text* label = s.label.get();
      h.add(label ? label->text : std::string());
      h.add(field->text);
    } else {
      hashTextsUnder(c->gameObject().transform(), h);
    }
  }
  for (const Ref<Text>& ref : texts_) {
    Text* t = ref.get();
    h.add(t);
    if (!t) continue;
    h.add(t->text);
    h.add(t->color.a < 0.05f);
  }
  if (auto* announcer = engine_.findService<Announcer>())
    for (const char* name : kReads) h.add(announcer->hasCommand(name));
  return h.h;
}

// Which controls (in the keyboard's order, then the dimmed ones) and which texts (top to
// bottom, left to right, not under an overlay, not a control's own) the screen shows.
void AccessMirror::survey(const std::vector<GameObject*>& objects) {
  Input& in = engine_.input();
  const CanvasFrame frame = CanvasFrame::forScreen(in.screenWidth(), in.screenHeight());
  std::vector<UiRect> rects;
  rects.reserve(objects.size());
  for (GameObject* go : objects) rects.push_back(rectOf(*go, frame));
  auto onScreen = [&](const UiRect& r) {
    glm::vec2 p = r.center();
    return r.size.x > 0.0f && r.size.y > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= frame.size.x &&
           p.y <= frame.size.y;
  };
  // Seen: nothing that takes the pointer is drawn over its middle, but what it belongs to.
  auto seen = [&](size_t i, const GameObject* own) {
    const glm::vec2 p = rects[i].center();
    for (size_t j = i + 1; j < objects.size(); ++j)
      if (takesPointer(*objects[j]) && rects[j].contains(p) && !(own && under(*objects[j], *own))) return false;
    return true;
  };

  // The score badge is the board's score, said beside the board.
  Main* main = Main::instance(engine_);
  const GameObject* scoreLabel = main ? main->ScoreOnSceneText.get() : nullptr;
  struct Line {
    float row, x;
    glm::vec2 at;
    Text* text;
  };
  std::vector<Line> lines;
  for (size_t i = 0; i < objects.size(); ++i) {
    GameObject& go = *objects[i];
    auto* t = go.getComponent<Text>();
    if (!t || !t->isActiveAndEnabled() || &go == scoreLabel) continue;
    if (controlAbove(go) || !onScreen(rects[i]) || !seen(i, nullptr)) continue;
    glm::vec2 p = rects[i].center();
    lines.push_back({-std::round(p.y / 40.0f), p.x, p, t});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
  texts_.clear();
  for (const Line& l : lines) texts_.push_back(l.text);

  std::map<const Component*, std::string> ids;
  std::map<std::string, int> paths;
  for (GameObject* go : objects) {
    Component* c = go->getComponent<Button>();
    if (!c) c = go->getComponent<InputField>();
    if (!c || !c->isActiveAndEnabled()) continue;
    std::string id = pathOf(*go);
    if (int n = ++paths[id]; n > 1) id += "#" + std::to_string(n);
    ids[c] = id;
  }
  controls_.clear();
  shown_.clear();
  auto add = [&](Component* c, bool enabled) {
    Shown s{c, ids[c], enabled, nullptr};
    // A field is named by the text nearest to it (its hint or caption).
    if (dynamic_cast<InputField*>(c)) {
      auto it = std::find(objects.begin(), objects.end(), &c->gameObject());
      const glm::vec2 p = rects[static_cast<size_t>(it - objects.begin())].center();
      float best = 0.0f;
      for (const Line& l : lines)
        if (float d = glm::dot(l.at - p, l.at - p); !s.label || d < best) s.label = l.text, best = d;
    }
    controls_[s.id] = s.control;
    shown_.push_back(std::move(s));
  };
  auto* navigator = engine_.world().findObjectOfType<KeyboardNavigator>();
  if (navigator)
    for (const auto& r : navigator->reachable())
      if (ids.count(r.control)) add(r.control, true);
  for (size_t i = 0; i < objects.size(); ++i) {
    auto* b = objects[i]->getComponent<Button>();
    if (!b || b->interactable || !b->isActiveAndEnabled() || !onScreen(rects[i]) || !seen(i, objects[i])) continue;
    add(b, false);
  }
}

std::string AccessMirror::describeScreen() {
  std::string out = "{\"scene\":";
  quoted(out, engine_.activeScene());
  // The mirror words its own parts anew when the language changes.
  out += ",\"language\":";
  quoted(out, lang::current());
  out += ",\"controls\":[";
  bool first = true;
  for (const Shown& s : shown_) {
    Component* c = s.control.get();
    if (!c) continue;
    out += first ? "[" : ",[";
    first = false;
    quoted(out, s.id);
    out += ',';
    auto* field = dynamic_cast<InputField*>(c);
    Text* label = s.label.get();
    quoted(out, field ? (label ? label->text : std::string()) : nameOf(c->gameObject()));
    out += s.enabled ? ",1" : ",0";
    if (field) {
      out += ',';
      quoted(out, field->text);
    }
    out += ']';
  }
  out += "],\"texts\":[";
  first = true;
  for (const Ref<Text>& ref : texts_) {
    Text* t = ref.get();
    if (!t || t->text.empty() || t->color.a < 0.05f) continue;
    if (!first) out += ',';
    first = false;
    quoted(out, t->text);
  }
  out += "],\"reads\":[";
  first = true;
  if (auto* announcer = engine_.findService<Announcer>())
    for (const char* name : kReads)
      if (announcer->hasCommand(name)) {
        if (!first) out += ',';
        first = false;
        quoted(out, name);
      }
  out += "]}";
  return out;
}

// Side, score, then the cells, rows top first, columns left first, 0 for an empty cell;
// nothing without a board.
void AccessMirror::readBoard(std::vector<int32_t>& out) const {
  out.clear();
  Main* main = Main::instance(engine_);
  if (main && main->inited() && main->boardSide() > 0) {
    const int n = main->boardSide();
    out.push_back(n);
    out.push_back(main->getScore());
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        Plate* plate = main->plateAt(c, n - 1 - r);  // the board's rows count up from the bottom
        out.push_back(plate && !plate->empty ? plate->number : 0);
      }
    return;
  }
  if (auto* grid = engine_.world().findObjectOfType<GridManager>()) {
    Json dump = dumpGridBoards(engine_);
    const Json& rows = dump["cells"];
    if (!rows.is_array() || rows.empty()) return;
    const int n = static_cast<int>(rows.size());
    out.push_back(n);
    out.push_back(grid->points());
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) out.push_back(rows[r].size() > static_cast<size_t>(c) ? rows[r][c].get<int>() : 0);
  }
}

// The page gets what changed, as numbers in the module's memory: side (0: no board), score,
// how many cells follow, then each one's index and value. A new side sends every cell.
void AccessMirror::sendBoard() {
  readBoard(board_);
  if (board_ == sentBoard_) return;
  const bool whole = board_.size() != sentBoard_.size();
  changes_.assign({board_.empty() ? 0 : board_[0], board_.empty() ? 0 : board_[1], 0});
  for (size_t i = 2; i < board_.size(); ++i)
    if (whole || board_[i] != sentBoard_[i]) {
      changes_.push_back(static_cast<int32_t>(i - 2));
      changes_.push_back(board_[i]);
      ++changes_[2];
    }
  sentBoard_ = board_;
  EM_ASM(
      {
        if (Module.twofoldBoard) Module.twofoldBoard(HEAP32, $0 >> 2);
      },
      changes_.data());
}

void AccessMirror::afterFrame(bool settled) {
  const double now = emscripten_get_now();
  const bool sceneChanged = engine_.activeScene() != scene_;
  // A move's slide ends in a sleep, which looks anyway; only frames that run on and on (a
  // drifting backdrop) are looked at by the clock.
  if (wasSettled_) runningSince_ = now;
  wasSettled_ = settled;
  const bool longRun = now - std::max(lastBuilt_, runningSince_) >= kLookEveryMs;
  // A sentence alone (a move's) sends the board with it; the screen is looked at once the
  // frames settle, as a move seldom changes it and the look costs more than the rest.
  const bool look = commanded_ || sceneChanged || settled || longRun;
  if (!said_ && !look) return;
  struct Clock {
    double start;
    double& total;
    ~Clock() { total += emscripten_get_now() - start; }
  } clock{now, busyMs_};
  scene_ = engine_.activeScene();
  said_ = commanded_ = false;
  lastBuilt_ = now;
  sendBoard();
  if (!look) return;
  const uint64_t layout = layoutSignature();
  const bool resurvey = layout != signature_ || engine_.activeScene() != surveyed_;
  if (resurvey) {
    survey(uiObjectsInDrawOrder(engine_.world()));
    signature_ = layout;
    surveyed_ = engine_.activeScene();
  }
  const uint64_t texts = textSignature();
  if (!resurvey && texts == sentTexts_) return;
  sentTexts_ = texts;
  std::string screen = describeScreen();
  if (screen == sentScreen_) return;
  sentScreen_ = std::move(screen);
  EM_ASM(
      {
        if (Module.twofoldScreen) Module.twofoldScreen(UTF8ToString($0));
      },
      sentScreen_.c_str());
}

}  // namespace twofold

// The page's mirror presses a button, types into a field or asks for a reading; each runs in
// the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_press(const char* id) {
  if (auto* m = twofold::AccessMirror::current()) m->press(id);
}

extern "C" EMSCRIPTEN_KEEPALIVE void twofold_read(const char* command, const char* argument) {
  if (auto* m = twofold::AccessMirror::current()) m->read(command, argument ? argument : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE void twofold_enter(const char* id, const char* text) {
  if (auto* m = twofold::AccessMirror::current()) m->enter(id, text ? text : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE double twofold_mirror_ms() {
  auto* m = twofold::AccessMirror::current();
  return m ? m->busyMs() : 0.0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int twofold_tab_leaves(int forward) {
  auto* m = twofold::AccessMirror::current();
  return !m || m->tabLeaves(forward != 0);
}

// The mirror's own words (web/mirror.js) in the language in use; `context` may be empty.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_words(const char* context, const char* english) {
  return context && *context ? twofold::trc(context, english) : twofold::tr(english);
}

// What the language in use puts between groups of three digits in a number read aloud.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_digit_group() {
  static std::string separator;
  const std::string thousand = twofold::lang::spokenNumber(1000);  // "1,000", "1.000", "1 000"
  separator = thousand.size() > 4 ? thousand.substr(1, thousand.size() - 4) : std::string();
  return separator.c_str();
}
