#include "platform/run/session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <system_error>

#include "platform/access/announcer.h"
#include "platform/automation/state_dump.h"
#include "platform/lang/catalog.h"
#include "platform/storage/files.h"

namespace twofold {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr long kHeadlessTail = 60;  // frames run after the script's last event
// A picture that stayed the same for this many frames in a row has settled: a component that
// takes a frame to change state without showing it still gets its frame before the loop sleeps.
constexpr int kStillFramesBeforeSleep = 2;

bool wholeInt32(const std::string& s, int32_t& out) {
  if (s.empty() || s.size() > 11) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

Session::Session(AppOptions options, Backend& backend, Hooks hooks, std::filesystem::path binary)
    : options_(std::move(options)), backend_(backend), hooks_(std::move(hooks)), binary_(std::move(binary)) {}

Session::~Session() {
  if (trace_) std::fclose(trace_);
  if (announceLog_) std::fclose(announceLog_);
  announceLog_ = nullptr;  // the engine's teardown may still say something
  engine_.reset();
  if (backendUp_) backend_.shutdown();
}

bool Session::start() {
  std::error_code ec;
  std::vector<ScriptEvent> events;
  if (!options_.script.empty()) {
    std::string text;
    if (!files::readAllText(options_.script, text)) {
      error_ = "cannot read script '" + options_.script.string() + "'";
      return false;
    }
    ScriptParse parsed = parseScript(text);
    if (!parsed.ok) {
      error_ = "script '" + options_.script.string() + "' " + parsed.error;
      return false;
    }
    events = std::move(parsed.events);
  }
  script_ = ScriptPlayer(std::move(events));

  if (!options_.resources.empty() && !std::filesystem::is_directory(options_.resources, ec)) {
    error_ = "--resources: '" + options_.resources.string() + "' is not a folder";
    return false;
  }
  std::filesystem::path dataDir = options_.dataDir.empty() ? files::defaultDataFolder() : options_.dataDir;
  std::string noFolder;
  if (dataDir.empty()) {
    noFolder = "there is no home folder";
  } else if (!files::directoryExists(dataDir) && !files::createDirectory(dataDir, noFolder)) {
    if (!options_.dataDir.empty()) {
      error_ = "--data-dir: cannot create folder '" + dataDir.string() + "' (" + noFolder + ")";
      return false;
    }
    dataDir.clear();  // no user folder: play with an in-memory store rather than not at all
  }

  Engine::Options eo;
  eo.resources = Resources::locate(options_.resources, binary_);
  eo.dataDir = dataDir;
  eo.seed = options_.seed ? *options_.seed : std::random_device{}();
  // In a window the store's writes (and on a fresh folder its making) wait until the first frame
  // is on the screen; an automated run keeps its writes where they were made.
  eo.holdStoreWrites = !options_.headless;
  engine_ = std::make_unique<Engine>(eo);
  if (dataDir.empty()) {
    engine_->prefs().markUnkept();
    engine_->log().warning("No data folder for the game (" + noFolder +
                           "); playing with an in-memory store, so scores will not be kept");
  }
  // The words are the process's: a session starts in English until the game picks its language.
  lang::use("en", {});
  if (hooks_.registerScenes) hooks_.registerScenes(*engine_);

  std::string scene = options_.scene.empty() ? hooks_.defaultScene : options_.scene;
  if (engine_->scenes().indexOf(scene) < 0) {
    error_ = "--scene: no scene named '" + scene + "'";
    return false;
  }
  if (!options_.trace.empty()) {
    std::string why;
    int fd = files::openForWriting(options_.trace, why);
    trace_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!trace_) {
      if (fd >= 0) ::close(fd);
      error_ = "--trace: cannot write '" + options_.trace.string() + "' (" + why + ")";
      return false;
    }
  }
  if (!options_.announceLog.empty()) {
    announceLog_ = std::fopen(options_.announceLog.string().c_str(), "w");
    if (!announceLog_) {
      error_ = "--announce-log: cannot write '" + options_.announceLog.string() + "'";
      return false;
    }
    Engine& engine = *engine_;
    engine.service<Announcer>().listen([this, &engine](const Announcer::Sentence& s) {
      if (!announceLog_) return;  // finished
      std::fprintf(announceLog_, "%lld %s %s\n", engine.frame(),
                   s.urgency == Urgency::Assertive ? "assertive" : "polite", s.text.c_str());
      std::fflush(announceLog_);
    });
  }
  if (!backend_.initialise(error_)) return false;
  backendUp_ = true;

  for (const auto& [key, value] : options_.prefs) {
    int32_t n = 0;
    if (wholeInt32(value, n))
      engine_->prefs().setInt(key, n);
    else
      engine_->prefs().setString(key, value);
  }
  if (engine_->prefs().hasPending()) engine_->prefs().flush();

  frameLimit_ = options_.frames;
  if (options_.headless && frameLimit_ == 0) frameLimit_ = script_.lastFrame() + kHeadlessTail;
  Input& in = engine_->input();
  glm::ivec2 size = screenSize();
  in.setScreenSize(size.x, size.y);
  // On desktop a mouse drag plays like a finger; headless input comes only from the script.
  in.setMouseAsTouch(!options_.headless);
  // The first scene the browser shows needs only the files it fetched first.
  engine_->loadStartScene(scene, scene == hooks_.defaultScene);
  return true;
}

glm::ivec2 Session::screenSize() const {
  if (options_.headless) return {options_.width, options_.height};
  return backend_.screenSize();
}

Json Session::dump(bool withLayout) {
  Json out = dumpEngineState(*engine_, withLayout);
  if (hooks_.addToDump) hooks_.addToDump(*engine_, out);
  return out;
}

bool Session::runFrame() {
  Engine& engine = *engine_;
  Input& in = engine.input();
  in.beginFrame();
  float dt = kHeadlessFrame;
  if (!options_.headless) {
    backend_.pollEvents(engine);
    double now = backend_.seconds();
    double interval = backend_.frameInterval();
    double elapsed = lastTime_ < 0.0 ? interval : now - lastTime_;
    lastTime_ = now;
    if (asleep_ && elapsed > interval) {
      // The loop slept through frames that would have changed nothing: time moves on, timed
      // waits come due, and this frame is an ordinary one, so what input starts now does not jump.
      engine.skipIdleTime(elapsed - interval);
      elapsed = interval;
    }
    dt = static_cast<float>(elapsed);
  }
  glm::ivec2 size = screenSize();
  in.setScreenSize(size.x, size.y);
  script_.feed(engine, engine.frame() + 1);
  engine.step(dt);
  ++framesRun_;
  backend_.playAudio(engine.audio());
  if (trace_ && traceError_ == 0) {
    std::string line = jsonText(dump());
    line += '\n';
    // Line by line, so a killed game leaves a trace that ends at its last whole frame.
    if (std::fwrite(line.data(), 1, line.size(), trace_) != line.size() || std::fflush(trace_) != 0)
      traceError_ = errno ? errno : EIO;
  }
  if (!options_.headless) {
    presentIfChanged(size);
    if (engine.prefs().writesHeld()) engine.prefs().releaseWrites();
    planSleep();
  }
  if (engine.quitRequested()) return false;
  return frameLimit_ == 0 || framesRun_ < frameLimit_;
}

void Session::presentIfChanged(glm::ivec2 size) {
  if (!engine_->appShown()) {
    presented_.reset();  // a hidden window draws nothing, and everything once shown again
    stillFrames_ = 0;
    return;
  }
  DrawList list = engine_->drawList(size.x, size.y);
  bool redraw = backend_.takeRedraw();
  if (presented_ && !redraw && *presented_ == list) {
    ++stillFrames_;
    return;
  }
  backend_.present(list);
  stillFrames_ = 0;
  presented_ = std::move(list);
}

void Session::planSleep() {
  Engine& engine = *engine_;
  asleep_ = false;
  // A run that counts frames (a frame limit, a script) is automation: it gets every frame, also
  // while its window is hidden, so a script that hides the window still reaches its end.
  bool counted = frameLimit_ > 0 || engine.frame() < script_.lastFrame();
  if (!engine.appShown() && !counted) {
    asleep_ = true;
    wakeAt_ = std::numeric_limits<double>::infinity();
    return;
  }
  const Input& in = engine.input();
  bool pointerHeld = in.touchCount() > 0 || in.getMouseButton(0) || in.getMouseButton(1) || in.getMouseButton(2);
  if (!engine.appShown()) return;
  if (stillFrames_ < kStillFramesBeforeSleep || pointerHeld || counted) return;
  double due = engine.secondsUntilDue();
  if (due <= backend_.frameInterval()) return;
  asleep_ = true;
  wakeAt_ = lastTime_ + due;
}

double Session::secondsUntilNextFrame() {
  if (options_.headless) return 0.0;
  double now = backend_.seconds();
  if (asleep_) return std::max(0.0, wakeAt_ - now);
  // A backend may round a wait up to its clock's grain (a millisecond): aim that much early,
  // so animations keep the display's rate rather than losing a frame now and then.
  constexpr double kGrain = 0.001;
  return std::max(0.0, lastTime_ + backend_.frameInterval() - kGrain - now);
}

int Session::finish() {
  int code = 0;
  for (const std::string& f : script_.failures()) {
    std::fprintf(stderr, "twofold: script '%s' %s\n", options_.script.string().c_str(), f.c_str());
    code = 1;
  }
  if (trace_) {
    if (std::fclose(trace_) != 0 && traceError_ == 0) traceError_ = errno ? errno : EIO;
    trace_ = nullptr;
    if (traceError_ != 0) {
      std::fprintf(stderr, "twofold: could not write the trace '%s': %s\n", options_.trace.string().c_str(),
                   std::strerror(traceError_));
      code = 1;
    }
  }
  if (announceLog_ && std::fclose(announceLog_) != 0) {
    std::fprintf(stderr, "twofold: could not finish writing '%s'\n", options_.announceLog.string().c_str());
    code = 1;
  }
  announceLog_ = nullptr;
  // The dump tells where the screenshot drew each text.
  std::vector<Backend::TextPlace> placed;
  if (!options_.screenshot.empty() || !options_.bareScreenshot.empty()) {
    glm::ivec2 size = screenSize();
    std::string why;
    if (!backend_.saveScreenshots(engine_->drawList(size.x, size.y), size, options_.screenshot, options_.bareScreenshot,
                                  why)) {
      std::fprintf(stderr, "twofold: no screenshot: %s\n", why.c_str());
      code = 1;
    }
    placed = backend_.lastScreenshotTexts();
  }
  std::string why;
  Json out = options_.dump.empty() ? Json() : dump(/*withLayout=*/true);
  if (!options_.dump.empty() && !placed.empty()) {
    Json& texts = out["drawnTexts"] = Json::array();
    for (const Backend::TextPlace& p : placed)
      texts.push_back(Json{{"text", p.text}, {"rect", Json::array({p.x, p.y, p.w, p.h})}});
  }
  if (!options_.dump.empty() && !files::writeFileSafely(options_.dump, jsonText(out, 2) + "\n", why)) {
    std::fprintf(stderr, "twofold: cannot write the dump '%s': %s\n", options_.dump.string().c_str(), why.c_str());
    code = 1;
  }
  engine_->prefs().flush();
  return code;
}

}  // namespace twofold
