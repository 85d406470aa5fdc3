#ifdef __EMSCRIPTEN__
#include "platform/sdl/web_audio.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/sdl/sound_mixer.h"

namespace twofold {

namespace {

WebAudio* current = nullptr;  // the one the page's decoder reports back to

void logCannotLoad(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "twofold: cannot load sound '%s': %s\n", path.c_str(), why.c_str());
}

// The page's side lives in Module.twofoldAudio: the context, one gain node everything plays
// through, the clips by number (a buffer once decoded, and the plays waiting for it) and the
// nodes playing by source. A click asked for more than half a second before its clip could
// play is dropped (it would sound out of place); a loop starts whenever its clip is ready.
// clang-format off
EM_JS(int, web_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var a = { clips: [], sources: new Map(), voices: 0, paused: false, closed: false };
  try {
    a.ctx = new Context({latencyHint: "interactive"});
  } catch (e) {
    return 0;
  }
  a.out = a.ctx.createGain();
  a.out.connect(a.ctx.destination);
  // A browser lets sound start only once the page was touched, clicked or typed on (or when it
  // lets pages play at once, and the context ran): asking before that is refused with a warning.
  a.ctx.onstatechange = function() {
    if (a.ctx.state === "running") a.ran = true;
  };
  a.allowed = function() {
    return a.ran || !navigator.userActivation || navigator.userActivation.hasBeenActive;
  };
  a.resume = function() {
    if (!a.closed && !a.paused && a.ctx.state === "suspended" && a.allowed()) a.ctx.resume().catch(function() {});
  };
  ["pointerdown", "pointerup", "touchend", "keydown", "click"].forEach(function(type) {
    document.addEventListener(type, a.resume, true);
  });
  a.start = function(id, p) {
    var clip = a.clips[id];
    if (p.cancelled || !clip || !clip.buffer) return;
    if (!p.loop && (a.voices >= 16 || performance.now() - p.asked > 500)) return;
    var node = a.ctx.createBufferSource();
    node.buffer = clip.buffer;
    node.loop = p.loop;
    var gain = a.ctx.createGain();
    gain.gain.value = p.volume;
    node.connect(gain);
    gain.connect(a.out);
    var list = a.sources.get(p.source) || [];
    a.sources.set(p.source, list);
    var playing = {node: node, gain: gain, loop: p.loop, clip: id};
    list.push(playing);
    if (!p.loop) ++a.voices;
    node.onended = function() {
      var at = list.indexOf(playing);
      if (at < 0) return;
      list.splice(at, 1);
      if (!list.length && a.sources.get(p.source) === list) a.sources.delete(p.source);
      gain.disconnect();
      if (!p.loop) --a.voices;
    };
    node.start();
  };
  a.ready = function(id, buffer) {
    var clip = a.clips[id];
    clip.buffer = buffer;
    var waiting = clip.waiting;
    clip.waiting = [];
    waiting.forEach(function(p) { a.start(id, p); });
  };
  Module.twofoldAudio = a;
  return 1;
});

EM_JS(void, web_audio_close, (), {
  var a = Module.twofoldAudio;
  if (!a) return;
  a.closed = true;
  a.ctx.close().catch(function() {});
});

EM_JS(void, web_audio_load, (int id, const unsigned char* bytes, int length), {
  var a = Module.twofoldAudio;
  var clip = a.clips[id] = {buffer: null, waiting: [], failed: false};
  var failed = function() {
    if (clip.failed || clip.buffer || a.closed) return;
    clip.failed = true;
    _twofold_audio_decode_here(id);
  };
  try {
    var copy = HEAPU8.slice(bytes, bytes + length).buffer;
    var done = a.ctx.decodeAudioData(copy, function(buffer) { a.ready(id, buffer); }, failed);
    if (done && done.catch) done.catch(failed);
  } catch (e) {
    failed();
  }
});

EM_JS(void, web_audio_samples, (int id, const float* samples, int frames, int channels, int rate), {
  var a = Module.twofoldAudio;
  var buffer = a.ctx.createBuffer(channels, frames, rate);
  for (var c = 0; c < channels; ++c) {
    var out = buffer.getChannelData(c);
    for (var i = 0, at = (samples >> 2) + c; i < frames; ++i, at += channels) out[i] = HEAPF32[at];
  }
  a.ready(id, buffer);
});

EM_JS(void, web_audio_play, (int id, double source, float volume, int loop), {
  var a = Module.twofoldAudio;
  var p = {source: source, volume: volume, loop: !!loop, asked: performance.now(), cancelled: false};
  // A loop takes over from the loop its own source played.
  if (p.loop) {
    (a.sources.get(source) || []).filter(function(s) { return s.loop; }).forEach(function(s) {
      s.node.stop();
      s.node.onended();
    });
  }
  var clip = a.clips[id];
  if (clip.buffer)
    a.start(id, p);
  else
    clip.waiting.push(p);
});

EM_JS(void, web_audio_stop, (double source), {
  var a = Module.twofoldAudio;
  a.clips.forEach(function(clip) {
    clip.waiting.forEach(function(p) {
      if (p.source === source) p.cancelled = true;
    });
  });
  (a.sources.get(source) || []).slice().forEach(function(s) {
    s.node.stop();
    s.node.onended();
  });
});

EM_JS(void, web_audio_pause, (int paused), {
  var a = Module.twofoldAudio;
  a.paused = !!paused;
  if (paused)
    a.ctx.suspend().catch(function() {});
  else
    a.resume();
});

// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void twofold_audio_decode_here(int id) {
  if (current) current->decodeHere(id);
}

WebAudio::~WebAudio() { close(); }

bool WebAudio::open(std::string& error) {
  if (state_ == State::Open) return true;
  std::vector<AudioQueue::Command> waiting = std::exchange(waiting_, {});
  state_ = State::Off;
  if (!web_audio_open()) {
    error = "the browser has no Web Audio";
    return false;
  }
  state_ = State::Open;
  current = this;
  if (paused_) web_audio_pause(1);
  for (const AudioQueue::Command& c : waiting) run(c);
  return true;
}

void WebAudio::close() {
  waiting_.clear();
  if (state_ == State::Open) web_audio_close();
  if (current == this) current = nullptr;
  clips_.clear();
  bytes_.clear();
  paths_.clear();
  state_ = State::Off;
}

int WebAudio::clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  std::string why;
  SoundBytes bytes = SoundStream::readFile(path, why);
  if (!bytes || bytes->empty()) {
    logCannotLoad(path, bytes ? "the file is empty" : why);
    return clips_[path] = -1;
  }
  int id = static_cast<int>(bytes_.size());
  bytes_.push_back(bytes);
  paths_.push_back(path);
  clips_[path] = id;
  web_audio_load(id, bytes->data(), static_cast<int>(bytes->size()));
  return id;
}

void WebAudio::decodeHere(int id) {
  if (id < 0 || id >= static_cast<int>(bytes_.size()) || !bytes_[id]) return;
  std::string why;
  std::shared_ptr<const Sound> sound = SoundStream::decodeWhole(bytes_[id], SoundMixer::kRate, why);
  bytes_[id] = nullptr;
  if (!sound || sound->frames() == 0) {
    logCannotLoad(paths_[id], sound ? "it holds no sound" : why);
    return;  // its plays wait for ever, unheard
  }
  web_audio_samples(id, sound->samples.data(), static_cast<int>(sound->frames()), sound->channels, SoundMixer::kRate);
}

void WebAudio::setPaused(bool paused) {
  paused_ = paused;
  if (state_ == State::Open) web_audio_pause(paused ? 1 : 0);
}

void WebAudio::play(AudioQueue& queue) {
  std::vector<AudioQueue::Command> commands = queue.take();
  if (state_ == State::Waiting) {
    for (AudioQueue::Command& c : commands) waiting_.push_back(std::move(c));
    return;
  }
  if (state_ != State::Open) return;
  for (const AudioQueue::Command& c : commands) run(c);
}

void WebAudio::run(const AudioQueue::Command& c) {
  // Source numbers count up from one; a double holds them exactly far past any game's length.
  const double source = static_cast<double>(c.source);
  if (c.kind == AudioQueue::Command::Kind::Stop) {
    web_audio_stop(source);
    return;
  }
  if (!c.clip) return;
  int id = clip(c.clip->path);
  if (id < 0) return;
  web_audio_play(id, source, c.volume, c.loop ? 1 : 0);
}

}  // namespace twofold
#endif
