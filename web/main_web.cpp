// The browser's twofold: the same session as the desktop program, driven one frame per
// animation frame by the page, with the preference store in an IndexedDB-backed folder.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "persistence/access_prefs.h"
#include "persistence/pref_keys.h"
#include "platform/access/system_access.h"
#include "platform/automation/command_line.h"
#include "platform/lang/catalog.h"
#include "platform/run/session.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/storage/json.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "screens/language_choice.h"
#if TWOFOLD_WEB_MIRROR
#include "access_mirror.h"
#endif

namespace twofold {
namespace {

// The page mounts the IndexedDB folder here and fills it before main runs (web/pre.js).
constexpr const char* kDataDir = "/data";
constexpr const char* kResources = "/resources";

std::unique_ptr<SdlBackend> backend;
std::unique_ptr<Session> session;
#if TWOFOLD_WEB_MIRROR
std::unique_ptr<AccessMirror> mirror;
#endif
std::string lastDump;
std::string shownScene;
bool asleep = false;  // the animation-frame loop is paused until an event, a deadline or a show
long wakeTimer = 0;

std::string pathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// The store commits through SQLite into the in-memory file system (into its write-ahead log,
// mostly); IndexedDB only sees it after a sync. When any file in the data folder changed
// this frame, the page syncs once (web/store.js looks: a stat here tells whole seconds only,
// and a write-ahead log at its bound keeps its size, so a second commit would go unseen).
void syncIfStoreChanged() { EM_ASM(Module.twofoldSyncIfChanged && Module.twofoldSyncIfChanged()); }

// The page shows some notices only on a given scene, so it hears when the scene changes.
int shownSkin = -1;
int edgeFrames = 0;  // frames left in which the page samples the picture's edges

// The strips beside the canvas (a notch, a home indicator) and the browser's bar take the
// colours at the picture's top and bottom edge, so a dark skin is dark up to the screen's
// edges: sampled for a while after the scene or the skin changed, while it settles.
void tellEdges() {
  int skin = session->engine().prefs().getInt(PrefKey::currentSkin, 0);
  if (skin != shownSkin) {
    shownSkin = skin;
    edgeFrames = 45;
  }
  // Only a frame just drawn can be read back: the page's canvas keeps no picture after it is shown.
  if (edgeFrames <= 0 || !session->presentedLastFrame()) return;
  --edgeFrames;
  EM_ASM(Module.twofoldEdges && Module.twofoldEdges());
}

// Once a game has been finished (its score is in the table) the page asks the browser to keep
// the store under storage pressure: a player with scores has something to lose.
bool keepAsked = false;
void askToKeepStore() {
  if (keepAsked || session->engine().prefs().getInt(PrefKey::HighscoreAt(0), 0) <= 0) return;
  keepAsked = true;
  EM_ASM(Module.twofoldKeepStore && Module.twofoldKeepStore());
}

void tellScene() {
  const std::string& scene = session->engine().activeScene();
  if (scene == shownScene) return;
  shownScene = scene;
  edgeFrames = 45;
  EM_ASM(
      {
        if (Module.twofoldScene) Module.twofoldScene(UTF8ToString($0));
      },
      scene.c_str());
}

// The page keeps its own numeric text box over the grid board's field, so a tap there opens
// the phone's keyboard (web/shell.js); it hears where the field is and whether it takes digits.
struct ToldEntry {
  bool shown = false, focused = false;
  glm::vec2 min{0.0f}, size{0.0f};
  std::string text;
  bool operator==(const ToldEntry&) const = default;
};
ToldEntry toldEntry;

void tellEntry() {
  const Engine::TextEntry& e = session->engine().textEntry();
  ToldEntry now;
  if (e.field) now = {true, e.focused, e.min, e.size, e.text};
  if (now == toldEntry) return;
  bool first = !toldEntry.shown && !now.shown;
  toldEntry = now;
  if (first) return;
  float h = static_cast<float>(backend->screenSize().y);
  EM_ASM(
      {
        if (Module.twofoldEntry)
          Module.twofoldEntry({
            shown : !!$0,
            focused : !!$1,
            x : $2,
            y : $3,
            width : $4,
            height : $5,
            limit : $6,
            text : UTF8ToString($7)
          });
      },
      now.shown, now.focused, now.min.x, h - now.min.y - now.size.y, now.size.x, now.size.y, now.shown ? e.limit : 0,
      now.text.c_str());
}

void wake() {
  if (!asleep) return;
  asleep = false;
  if (wakeTimer) emscripten_clear_timeout(wakeTimer);
  wakeTimer = 0;
  emscripten_resume_main_loop();
}

void onWakeTimer(void*) {
  wakeTimer = 0;
  wake();
}

// Input reaches SDL's queue from the page's event handlers, while the loop may be paused. A
// hidden notice needs no frame from here: twofold_set_visible has already run one.
int onSdlEvent(void*, SDL_Event* e) {
  bool hiding = e->type == SDL_WINDOWEVENT &&
                (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_MINIMIZED);
  if (!hiding) wake();
  return 0;
}

// A still picture needs no animation frames: the loop pauses (the canvas is left alone) until
// an event or the next timed wait; a hidden tab sleeps until it is shown.
void sleepIfStill() {
  double wait = session->secondsUntilNextFrame();
  if (wait <= backend->frameInterval()) return;
  asleep = true;
  emscripten_pause_main_loop();
  if (std::isfinite(wait)) wakeTimer = emscripten_set_timeout(onWakeTimer, wait * 1000.0, nullptr);
}

// The page follows the language in use (its own words, its lang attribute, the choice kept for
// the next visit), and a language chosen in the game may need fonts it has not fetched
// (Cyrillic, CJK).
void followLanguage() {
  static std::string told;
  const std::string& now = lang::current();
  if (now == told) return;
  told = now;
  EM_ASM(
      {
        var code = UTF8ToString($0);
        if (Module.twofoldFetchFont) Module.twofoldFetchFont(code);
        if (Module.twofoldLanguageInUse) Module.twofoldLanguageInUse(code);
      },
      now.c_str());
}

void frame() {
  followLanguage();
  bool first = session->framesRun() == 0;
  bool running = session->runFrame();
  if (first) EM_ASM(Module.twofoldFirstFrame && Module.twofoldFirstFrame());
  // The languages' names in their own letters, for the language list: after the first frame.
  if (first) EM_ASM(Module.twofoldFetchFont && Module.twofoldFetchFont('names'));
  tellScene();
  if (session->presentedLastFrame()) EM_ASM(Module.twofoldPresented && Module.twofoldPresented());
  tellEdges();
  tellEntry();
  askToKeepStore();
  if (running) {
    syncIfStoreChanged();
    sleepIfStill();
#if TWOFOLD_WEB_MIRROR
    if (mirror) mirror->afterFrame(asleep);
#endif
    return;
  }
  session->finish();
  syncIfStoreChanged();
  asleep = false;
  emscripten_cancel_main_loop();
  EM_ASM(Module.twofoldStopped && Module.twofoldStopped());
}

}  // namespace
}  // namespace twofold

// The page's prefers-reduced-motion changed; the game follows it unless the player chose.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_set_reduced_motion(int reduced) {
  using namespace twofold;
  if (!session) return;
  session->engine().service<SystemAccess>().prefersReducedMotion = reduced != 0;
  wake();
}

// A CJK font the page fetched is in the file system: its letters show from the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_fonts_arrived() {
  using namespace twofold;
  if (!session) return;
  backend->fontsChanged();
  wake();
}

// For tests: the same JSON as the desktop program's --dump, read from the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_dump() {
  using namespace twofold;
  lastDump = session ? jsonText(session->dump()) : std::string("null");
  return lastDump.c_str();
}

// For tests: what the page told the game of the player's needs, and what the game makes of it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_access() {
  using namespace twofold;
  Json out = nullptr;
  if (session) {
    Engine& engine = session->engine();
    out = {{"prefersReducedMotion", engine.service<SystemAccess>().prefersReducedMotion},
           {"reducedMotion", AccessPrefs::reducedMotion(engine)}};
  }
  lastDump = jsonText(out);
  return lastDump.c_str();
}

// For tests that tap like a player: every active button's centre in drawing pixels (y down),
// and whether a tap there reaches it (nothing on top, interactable).
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_buttons() {
  using namespace twofold;
  Json out = Json::object();
  if (session) {
    Engine& engine = session->engine();
    glm::ivec2 size = backend->screenSize();
    CanvasFrame frame = CanvasFrame::forScreen(size.x, size.y);
    Json buttons = Json::object();
    for (GameObject* go : uiObjectsInDrawOrder(engine.world())) {
      auto* b = go->getComponent<Button>();
      if (!b || !b->isActiveAndEnabled()) continue;
      glm::vec2 c = frame.toScreen(rectOf(*go, frame).center());
      buttons[pathOf(*go)] = {{"x", c.x}, {"y", size.y - c.y}, {"tappable", engine.pointer().buttonAt(engine, c) == b}};
    }
    out = {{"width", size.x}, {"height", size.y}, {"buttons", std::move(buttons)}};
  }
  lastDump = jsonText(out);
  return lastDump.c_str();
}

// The page's text box over the field was tapped (1) or left (0): the field takes digits, or
// stops, as a press on it or elsewhere would have done.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_entry_focus(int on) {
  using namespace twofold;
  if (!session) return;
  Engine& engine = session->engine();
  InputField* field = engine.textEntry().field.get();
  if (on && field)
    engine.pointer().focusField(field);
  else if (!on && field)
    field->focused = false;
  wake();
}

// A character typed into the page's text box, reaching the game as a typed key does: 8 is
// Backspace, 13 Return, anything else text.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_entry_key(int code) {
  SDL_Event e{};
  if (code == 8 || code == 13) {
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : SDLK_RETURN;
    e.key.keysym.scancode = code == 8 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return;
  }
  if (code < 32 || code > 126) return;
  e.type = SDL_TEXTINPUT;
  e.text.text[0] = static_cast<char>(code);
  e.text.text[1] = '\0';
  SDL_PushEvent(&e);
}

// The page's visibilitychange (web/pre.js): no animation frame comes while the tab is hidden,
// so the game hears of it at once, in a frame run now, and then sleeps until shown.
// The language's catalogue the game last asked for is in /lang (ok) or could not be fetched.
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_language_arrived(int ok) {
  using namespace twofold;
  if (!session) return;
  language_choice::arrived(session->engine(), ok != 0);
  wake();
}

extern "C" EMSCRIPTEN_KEEPALIVE void twofold_set_visible(int visible) {
  using namespace twofold;
  if (!session) return;
  backend->setShown(session->engine(), visible != 0);
  if (visible) {
    wake();
    return;
  }
  if (wakeTimer) emscripten_clear_timeout(wakeTimer);
  wakeTimer = 0;
  asleep = false;  // the frame below pauses the loop again
  frame();
}

// The C++ runtime names an uncaught exception's type with its demangler, 40 kB of code on every
// page; the mangled name tells a developer as much, and a player sees neither.
extern "C" char* __cxa_demangle(const char*, char*, size_t*, int* status) {
  if (status) *status = -2;
  return nullptr;
}

// The catalogues the page can fetch, by code.
static std::vector<std::string> fetchableLanguages() {
  char text[256] = {};
  EM_ASM({ stringToUTF8(window.twofoldLanguage ? window.twofoldLanguage.codes.join(",") : "", $0, $1); }, text,
         sizeof text);
  std::vector<std::string> out;
  for (std::string rest = text; !rest.empty();) {
    const size_t comma = rest.find(',');
    out.push_back(rest.substr(0, comma));
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return out;
}

int main(int argc, char** argv) {
  using namespace twofold;
  std::vector<std::string> args(argv + 1, argv + argc);
  args.insert(args.end(), {"--data-dir", kDataDir, "--resources", kResources});
  CommandLineResult cl = parseCommandLine(args);
  if (!cl.ok) {
    std::fprintf(stderr, "twofold: %s\n", cl.error.c_str());
    return 2;
  }
  SdlBackend::Options so;
  so.width = cl.options.width;
  so.height = cl.options.height;
  so.fontFile = std::filesystem::path(kResources) / "Fonts" / "Manrope-ExtraBold.ttf";
  backend = std::make_unique<SdlBackend>(so);
  // A phone or a tablet: its pointer is a finger. Its how-tos then speak of swipes and taps.
  const bool touchFirst =
      cl.options.touchFirst ||
      EM_ASM_INT({ return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
  Session::Hooks hooks = gameHooks();
  // What the browser says of the player's needs, before the first scene reads it.
  hooks.registerScenes = [registerScenes = hooks.registerScenes, touchFirst](Engine& engine) {
    if (registerScenes) registerScenes(engine);
    engine.service<SystemAccess>().prefersReducedMotion =
        EM_ASM_INT(return !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches)) != 0;
    engine.service<SystemAccess>().touchFirst = touchFirst;
  };
  // The words: the page chose the language as the game would (?language=, the last Options
  // choice, navigator.languages), passed it as --language and fetched its catalogue into /lang;
  // another one chosen in Options is fetched when asked for, and the page follows the one in use.
  hooks.registerScenes = [inner = hooks.registerScenes, pinned = cl.options.language](Engine& engine) {
    if (inner) inner(engine);
    LanguageSetup& language = engine.service<LanguageSetup>();
    language.pinned = pinned;
    // The rest only once a catalogue is wanted: an English start needs none.
    language.complete = [](LanguageSetup& setup) {
      setup.folders = {"/lang"};
      setup.fetchable = fetchableLanguages();
      setup.fetch = [](const std::string& code) {
        EM_ASM({ Module.twofoldFetchLanguage(UTF8ToString($0)); }, code.c_str());
      };
    };
    language_choice::start(engine);
  };
  session = std::make_unique<Session>(cl.options, *backend, std::move(hooks), argv[0]);
  if (!session->start()) {
    std::fprintf(stderr, "twofold: %s\n", session->error().c_str());
    return 2;
  }
  syncIfStoreChanged();
#if TWOFOLD_WEB_MIRROR
  // The page leaves the mirror out when asked (?mirror=0), for the figures beside it.
  if (EM_ASM_INT(return Module.twofoldScreen ? 1 : 0)) mirror = std::make_unique<AccessMirror>(session->engine(), wake);
#endif
  SDL_AddEventWatch(onSdlEvent, nullptr);
  // 0 frames per second: the browser's animation frames drive it, one frame each.
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
