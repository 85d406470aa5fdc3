// twofold: the game, and its automation mode for tests, benchmarks and bug replays.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game_hooks.h"
#include "platform/access/desktop_motion.h"
#include "platform/access/system_access.h"
#include "platform/automation/command_line.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/run/session.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "screens/language_choice.h"

#if TWOFOLD_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif
#if TWOFOLD_HAVE_SPEECHD
#include "persistence/access_prefs.h"
#include "platform/access/system_access.h"
#include "platform/speech/desktop/screen_reader_probe.h"
#include "platform/speech/desktop/speechd_output.h"
#include "platform/speech/speaker.h"
#endif
namespace twofold {
namespace {

std::unique_ptr<Backend> makeBackend(const AppOptions& o, const std::filesystem::path& binary) {
#if TWOFOLD_HAVE_SDL
  SdlBackend::Options so;
  so.headless = o.headless;
  so.width = o.width;
  so.height = o.height;
  so.fitDisplay = !o.sizeGiven;
  so.fontFile = Resources::locate(o.resources, binary) / "Fonts" / "Manrope-ExtraBold.ttf";
  // A build tree keeps its CJK fonts, cut from the catalogues, beside the binary.
  so.fontFolder = (binary.parent_path() / "fonts").string();
  return std::make_unique<SdlBackend>(so);
#else
  (void)binary;
  return std::make_unique<NullBackend>(glm::ivec2(o.width, o.height));
#endif
}

#if TWOFOLD_HAVE_SPEECHD
// Spoken moves: on when the player asked for them, or, until they choose, when the desktop
// says a screen reader is running. Automation runs ask nothing of the desktop.
void startSpeech(Engine& engine, const AppOptions& o) {
  if (!o.headless && screenReaderRunning()) {
    engine.service<SystemAccess>().screenReaderRunning = true;
    engine.log().info("Speech: a screen reader is running, so moves are spoken unless Options say otherwise");
  }
  engine.service<Speaker>().start(std::make_unique<SpeechdOutput>(),
                                  [&engine] { return AccessPrefs::speakMoves(engine); });
}
#endif

}  // namespace
}  // namespace twofold

int main(int argc, char** argv) {
  using namespace twofold;
  CommandLineResult cl = parseCommandLine(argc, argv);
  if (!cl.ok) {
    std::fprintf(stderr, "twofold: %s\n", cl.error.c_str());
    return 2;
  }
  if (cl.options.help) {
    std::fputs(commandLineHelp(), stdout);
    return 0;
  }
  if (cl.options.version) {
    std::puts("twofold " TWOFOLD_VERSION);
    return 0;
  }
#if !TWOFOLD_HAVE_SDL
  if (!cl.options.headless) {
    std::fprintf(stderr, "twofold: this build has no window; use --headless\n");
    return 2;
  }
#endif
  // Asked first, answered while the game sets up.
  std::shared_ptr<desktop_motion::MotionQuestion> motion;
  if (!cl.options.headless) motion = std::make_shared<desktop_motion::MotionQuestion>();
  const std::filesystem::path binary = files::runningProgram(argv[0]);
  // Without its pictures the game would draw empty rectangles and warn once per picture: say
  // once where it looked and how to point it, and stop.
  const std::filesystem::path resources = Resources::locate(cl.options.resources, binary);
  if (!Resources::looksLikeResources(resources)) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(binary, ec).parent_path();
    std::fprintf(stderr,
                 "twofold: no game resources in '%s' (ProjectConfig.txt is missing, and so are its pictures); "
                 "looked in '%s' and in a resources/ folder above '%s'; point to them with --resources DIR\n",
                 resources.string().c_str(), (dir.parent_path() / "share" / "twofold").string().c_str(),
                 dir.string().c_str());
    return 2;
  }
  std::unique_ptr<Backend> backend = makeBackend(cl.options, binary);
  // The browser build has its own entry point (web/main_web.cpp) that drives runFrame() from
  // the page's animation frames; here the desktop loops, sleeping between frames on events.
  Session::Hooks hooks = gameHooks();
  // The desktop's own "fewer animations" is the game's default for them. Read in a window only:
  // an automated run must do the same on every machine.
  if (!cl.options.headless) {
    hooks.registerScenes = [inner = hooks.registerScenes, motion](Engine& engine) {
      if (inner) inner(engine);
      engine.service<SystemAccess>().reducedMotionAnswer = [motion] { return motion->prefersReducedMotion(); };
    };
  }
  if (cl.options.touchFirst) {
    hooks.registerScenes = [inner = hooks.registerScenes](Engine& engine) {
      if (inner) inner(engine);
      engine.service<SystemAccess>().touchFirst = true;
    };
  }
  // The words: the catalogues installed with the resources, or built beside the binary.
  LanguageSetup language;
  language.folders = {resources / "lang", binary.parent_path() / "lang"};
  language.pinned = cl.options.language;
  language.headless = cl.options.headless;
  language.system =
      lang::choose(lang::preferredFromEnvironment([](const char* name) -> const char* { return std::getenv(name); }));
  hooks.registerScenes = [inner = hooks.registerScenes, language](Engine& engine) {
    if (inner) inner(engine);
    engine.service<LanguageSetup>() = language;
    language_choice::start(engine);
  };
  auto session = std::make_unique<Session>(cl.options, *backend, std::move(hooks), binary);
  if (!session->start()) {
    std::fprintf(stderr, "twofold: %s\n", session->error().c_str());
    return 2;
  }
#if TWOFOLD_HAVE_SPEECHD
  startSpeech(session->engine(), cl.options);
#endif
  while (session->runFrame()) {
    if (motion) motion->reapIfDone();
    backend->waitEvents(session->secondsUntilNextFrame());
  }
  int code = session->finish();
  session.reset();
  return code;
}
