#include "access_mirror.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/main.h"
#include "board/plate.h"
#include "gridboard/grid_dump.h"
#include "gridboard/grid_manager.h"
#include "platform/access/announcer.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard_navigator.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace twofold {

AccessMirror* AccessMirror::current_ = nullptr;

namespace {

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
    said_ = true;
    EM_ASM(
        {
          if (Module.twofoldSay) Module.twofoldSay(UTF8ToString($0), $1);
        },
        s.text.c_str(), s.urgency == Urgency::Assertive ? 1 : 0);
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
std::vector<double> AccessMirror::layoutSignature(const std::vector<GameObject*>& objects) const {
  std::vector<double> sig;
  sig.reserve(objects.size() * 6 + 2);
  sig.push_back(engine_.input().screenWidth());
  sig.push_back(engine_.input().screenHeight());
  for (GameObject* go : objects) {
    const glm::vec3 p = go->transform().localPosition();
    auto* b = go->getComponent<Button>();
    sig.push_back(static_cast<double>(reinterpret_cast<uintptr_t>(go)));
    sig.push_back(p.x);
    sig.push_back(p.y);
    sig.push_back(go->transform().localScale().x);
    sig.push_back(b ? (b->interactable ? 2 : 1) : 0);
    sig.push_back(takesPointer(*go) ? 1 : 0);
  }
  return sig;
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
  std::vector<GameObject*> objects = uiObjectsInDrawOrder(engine_.world());
  std::vector<double> sig = layoutSignature(objects);
  if (sig != signature_ || engine_.activeScene() != surveyed_) {
    survey(objects);
    signature_ = std::move(sig);
    surveyed_ = engine_.activeScene();
  }
  std::string out = "{\"scene\":";
  quoted(out, engine_.activeScene());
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

// Rows top first, columns left first, 0 for an empty cell.
std::string AccessMirror::describeBoard() const {
  std::string out;
  auto cells = [&](int n, auto valueAt, int score) {
    out = "{\"n\":" + std::to_string(n) + ",\"score\":" + std::to_string(score) + ",\"cells\":[";
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        if (r || c) out += ',';
        out += std::to_string(valueAt(r, c));
      }
    out += "]}";
  };
  Main* main = Main::instance(engine_);
  if (main && main->inited() && main->boardSide() > 0) {
    const int n = main->boardSide();
    cells(
        n,
        [&](int r, int c) {
          Plate* plate = main->plateAt(c, n - 1 - r);  // the board's rows count up from the bottom
          return plate && !plate->empty ? plate->number : 0;
        },
        main->getScore());
    return out;
  }
  if (auto* grid = engine_.world().findObjectOfType<GridManager>()) {
    Json dump = dumpGridBoards(engine_);
    const Json& rows = dump["cells"];
    if (rows.is_array() && !rows.empty()) {
      const int n = static_cast<int>(rows.size());
      cells(
          n, [&](int r, int c) { return rows[r].size() > static_cast<size_t>(c) ? rows[r][c].get<int>() : 0; },
          grid->points());
    }
  }
  return out;
}

void AccessMirror::afterFrame(bool settled) {
  const double now = emscripten_get_now();
  const bool sceneChanged = engine_.activeScene() != scene_;
  // A move's slide ends in a sleep, which looks anyway; only frames that run on and on (a
  // drifting backdrop) are looked at by the clock.
  if (wasSettled_) runningSince_ = now;
  wasSettled_ = settled;
  const bool longRun = now - std::max(lastBuilt_, runningSince_) >= kLookEveryMs;
  const bool due = said_ || commanded_ || sceneChanged || settled || longRun;
  if (!due) return;
  struct Clock {
    double start;
    double& total;
    ~Clock() { total += emscripten_get_now() - start; }
  } clock{now, busyMs_};
  scene_ = engine_.activeScene();
  said_ = commanded_ = false;
  lastBuilt_ = now;
  std::string screen = describeScreen();
  std::string board = describeBoard();
  const bool newScreen = screen != sentScreen_, newBoard = board != sentBoard_;
  if (!newScreen && !newBoard) return;
  if (newScreen) sentScreen_ = std::move(screen);
  if (newBoard) sentBoard_ = std::move(board);
  EM_ASM(
      {
        if (Module.twofoldMirror) Module.twofoldMirror($0 ? UTF8ToString($0) : null, $1 ? UTF8ToString($1) : null);
      },
      newScreen ? sentScreen_.c_str() : nullptr, newBoard ? sentBoard_.c_str() : nullptr);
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
