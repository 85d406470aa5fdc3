#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/engine.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web_audio.h"
#else
#include "platform/sdl/sdl_audio.h"
#endif
#include "platform/sdl/sdl_renderer.h"

#if TWOFOLD_WINDOW_ICON
#include <window_icon.h>  // made by the build from the packaged icon
#endif

namespace twofold {

namespace {

bool mapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_w: key = Key::W; return true;
    case SDLK_a: key = Key::A; return true;
    case SDLK_s: key = Key::S; return true;
    case SDLK_d: key = Key::D; return true;
    case SDLK_r: key = Key::R; return true;
    case SDLK_q: key = Key::Q; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: key = Key::Escape; return true;
    case SDLK_MENU:
    case SDLK_APPLICATION: key = Key::Menu; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Return; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_BACKSPACE: key = Key::Backspace; return true;
    case SDLK_TAB: key = Key::Tab; return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: key = Key::Shift; return true;
    case SDLK_b: key = Key::B; return true;
    case SDLK_f: key = Key::F; return true;
    case SDLK_p: key = Key::P; return true;
    case SDLK_1:
    case SDLK_KP_1: key = Key::Num1; return true;
    case SDLK_2:
    case SDLK_KP_2: key = Key::Num2; return true;
    case SDLK_3:
    case SDLK_KP_3: key = Key::Num3; return true;
    case SDLK_4:
    case SDLK_KP_4: key = Key::Num4; return true;
    case SDLK_5:
    case SDLK_KP_5: key = Key::Num5; return true;
    case SDLK_6:
    case SDLK_KP_6: key = Key::Num6; return true;
    case SDLK_7:
    case SDLK_KP_7: key = Key::Num7; return true;
    case SDLK_8:
    case SDLK_KP_8: key = Key::Num8; return true;
    default: return false;
  }
}

int mouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// A window taller than a laptop's screen opens with its top and bottom cut off: shrink it,
// keeping its shape, to what the display leaves free, with room for the window's title bar.
void setWindowIcon(SDL_Window* window) {
#if TWOFOLD_WINDOW_ICON
  SDL_RWops* rw = SDL_RWFromConstMem(kWindowIcon, sizeof kWindowIcon);
  if (SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
#else
  (void)window;  // the browser's page has its own icons
#endif
}

void fitToDisplay(int& width, int& height) {
  // The dummy and offscreen drivers make up a display; a window on them is for automation.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  constexpr int kTitleBar = 48, kEdges = 16;
  const double scale = std::min(
      {1.0, static_cast<double>(usable.h - kTitleBar) / height, static_cast<double>(usable.w - kEdges) / width});
  if (scale >= 1.0 || scale <= 0.0) return;
  width = std::max(1, static_cast<int>(width * scale));
  height = std::max(1, static_cast<int>(height * scale));
}

}  // namespace

SdlBackend::SdlBackend(Options options) : options_(std::move(options)) {}

SdlBackend::~SdlBackend() { shutdown(); }

bool SdlBackend::initialise(std::string& error) {
  if (up_) return true;
  Uint32 systems = options_.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  // A mouse should stay a mouse and a finger a finger: each arrives as what it is.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
  if (SDL_Init(systems) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    SDL_Quit();
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  up_ = true;
  if (options_.headless) return true;
  // With neither X nor Wayland to reach, SDL falls back to drawing off screen: a game nobody
  // can see. That is only right when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strstr(asked, "offscreen"))) {
    error =
        "no display to open a window on (neither X nor Wayland answered: is DISPLAY or WAYLAND_DISPLAY "
        "set?); --headless runs without one";
    shutdown();
    return false;
  }

  if (options_.fitDisplay) fitToDisplay(options_.width, options_.height);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    shutdown();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    // The software framebuffer is as big as the window in points, so a window that asked for
    // more pixels (a browser canvas at the device pixel ratio) would show it shrunk in a corner,
    // with taps landing on the full-size layout. Without acceleration: one pixel per point.
    std::fprintf(stderr, "twofold: no accelerated drawing (%s); drawing in software\n", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    shutdown();
    return false;
  }
  setWindowIcon(window_);
  painter_ = std::make_unique<SdlRenderer>(renderer_, options_.fontFile, options_.fontFolder);
  readRefreshRate();
  // Opened after the first frame is presented (see present), so the frame never waits for it.
  audio_ = std::make_unique<Speakers>();
  return true;
}

void SdlBackend::shutdown() {
  if (!up_) return;
  // The window goes first: closing the sound waits for its last buffers to play out (SDL lets
  // them drain, tens of milliseconds), which a player who quit should not watch.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  audio_.reset();
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  up_ = false;
}

glm::ivec2 SdlBackend::screenSize() const {
  if (!renderer_) return {options_.width, options_.height};
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {std::max(w, 1), std::max(h, 1)};
}

glm::vec2 SdlBackend::toPixels(int x, int y) const {
  // Mouse events come in window points; drawing and the game work in pixels, y up.
  int ww = 1, wh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  glm::ivec2 px = screenSize();
  float sx = static_cast<float>(px.x) / std::max(ww, 1), sy = static_cast<float>(px.y) / std::max(wh, 1);
  return {x * sx, px.y - y * sy};
}

int SdlBackend::fingerIndex(long long fingerId, bool add) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!add) return -1;
  int index = nextFinger_++;
  fingers_[fingerId] = index;
  return index;
}

void SdlBackend::setShown(Engine& engine, bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (!shown) engine.input().releaseAll();
  if (shown) redraw_ = true;
  if (audio_) audio_->setPaused(!shown);
  engine.setAppShown(shown);
}

void SdlBackend::handle(const SDL_Event& e, Engine& engine) {
  Input& in = engine.input();
  switch (e.type) {
    case SDL_QUIT: engine.quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: setShown(engine, false); break;
    case SDL_APP_DIDENTERFOREGROUND: setShown(engine, true); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: setShown(engine, false); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: setShown(engine, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: in.releaseAll(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: readRefreshRate(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (e.key.repeat || !mapKey(e.key.keysym.sym, key)) break;
      if (e.type == SDL_KEYDOWN)
        in.pressKey(key);
      else
        in.releaseKey(key);
      break;
    }
    case SDL_TEXTINPUT: in.typeText(e.text.text); break;
    case SDL_MOUSEMOTION: in.moveMouse(toPixels(e.motion.x, e.motion.y), e.motion.which == SDL_TOUCH_MOUSEID); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = mouseButton(e.button.button);
      if (b < 0) break;
      glm::vec2 p = toPixels(e.button.x, e.button.y);
      bool fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        in.pressMouse(b, p, fromTouch);
      else
        in.releaseMouse(b, p, fromTouch);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      glm::ivec2 px = screenSize();
      glm::vec2 p{e.tfinger.x * px.x, (1.0f - e.tfinger.y) * px.y};
      int id = fingerIndex(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
      if (id < 0) break;  // a finger that went down before we were listening
      if (e.type == SDL_FINGERDOWN) {
        in.touchDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        in.touchMove(id, p);
      } else {
        in.touchUp(id, p);
        fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
      }
      break;
    }
    default: break;
  }
}

// Typing goes on only while a text field takes it: on a touch screen that is what raises the
// desktop's screen keyboard, over the field (the box a candidate window or keyboard avoids).
void SdlBackend::followTextEntry(Engine& engine) {
  const Engine::TextEntry& entry = engine.textEntry();
  int on = entry.field && entry.focused ? 1 : 0;
  if (on && (entry.min != textRectAt_ || entry.size != textRectSize_)) {
    textRectAt_ = entry.min;
    textRectSize_ = entry.size;
    // The game's pixels (y up) back to window points (y down).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 px = screenSize();
    float sx = static_cast<float>(std::max(ww, 1)) / px.x, sy = static_cast<float>(std::max(wh, 1)) / px.y;
    SDL_Rect r{static_cast<int>(entry.min.x * sx), static_cast<int>((px.y - entry.min.y - entry.size.y) * sy),
               static_cast<int>(entry.size.x * sx), static_cast<int>(entry.size.y * sy)};
    SDL_SetTextInputRect(&r);
  }
  if (on == textInput_) return;
  textInput_ = on;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlBackend::pollEvents(Engine& engine) {
  if (!window_) return;
  followTextEntry(engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, engine);
}

void SdlBackend::present(const DrawList& list) {
  if (!renderer_ || !shown_) return;
  painter_->draw(list, screenSize().y);
  SDL_RenderPresent(renderer_);
  if (audio_ && audio_->waitingToOpen()) {
    // What the game played until now has waited in audio_ and plays as the device opens.
    std::string why;
    if (!audio_->open(why)) std::fprintf(stderr, "twofold: no sound: %s\n", why.c_str());
  }
}

void SdlBackend::fontsChanged() {
  if (painter_) painter_->fontsChanged();
  redraw_ = true;
}

bool SdlBackend::takeRedraw() { return std::exchange(redraw_, false); }

void SdlBackend::waitEvents(double seconds) {
  if (!window_ || !(seconds > 0.0)) return;
  // Peeks only: the next pollEvents takes what woke us. Rounded up, so a deadline is never
  // met a little early and slept for again.
  if (seconds >= 86400.0)
    SDL_WaitEvent(nullptr);
  else
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
}

double SdlBackend::frameInterval() const { return frameInterval_; }

void SdlBackend::readRefreshRate() {
  SDL_DisplayMode mode;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
  bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  frameInterval_ = known ? 1.0 / mode.refresh_rate : 1.0 / 60.0;
}

void SdlBackend::playAudio(AudioQueue& queue) {
  if (audio_)
    audio_->play(queue);
  else
    queue.take();
}

double SdlBackend::seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::saveScreenshot(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                                std::string& error) {
  return saveScreenshots(list, size, file, {}, error);
}

bool SdlBackend::saveScreenshots(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                                 const std::filesystem::path& bareFile, std::string& error) {
  shotTexts_.clear();
  std::vector<SdlRenderer::Placed> placed;
  const bool ok =
      saveDrawListPng(list, size.x, size.y, options_.fontFile, file, error, options_.fontFolder, &placed, bareFile);
  for (const SdlRenderer::Placed& p : placed) shotTexts_.push_back({list.items[p.item].text, p.x, p.y, p.w, p.h});
  return ok;
}

}  // namespace twofold
