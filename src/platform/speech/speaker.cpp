#include "platform/speech/speaker.h"

#include "platform/access/system_access.h"
#include "platform/engine.h"

namespace twofold {

Speaker::Speaker(Engine& engine) : engine_(engine) {
  // Quiet until `start` gives it an output: then one question per frame.
  engine_.onBeforeUpdate([this] { refresh(); });
}

// The engine's services go in no set order, so the announcer is not asked to forget the
// listener (it may be gone already); the listener itself checks that the speaker is still here.
Speaker::~Speaker() {
  *alive_ = false;
  if (output_) output_->close();
}

void Speaker::start(std::unique_ptr<SpeechOutput> output, std::function<bool()> wanted) {
  if (output_) output_->close();
  output_ = std::move(output);
  wanted_ = std::move(wanted);
  on_ = false;
  if (!listener_)
    listener_ = engine_.service<Announcer>().listen([this, alive = alive_](const Announcer::Sentence& s) {
      if (*alive && on_ && output_) output_->speak(s.text, s.urgency);
    });
  refresh();  // speech that is on from the start hears the first frame's sentences
}

void Speaker::refresh() {
  if (!output_ || !wanted_) return;
  const bool want = wanted_();
  if (want != on_) {
    on_ = want;
    if (want)
      output_->open();
    else
      output_->close();
  }
  if (!on_) return;
  SystemAccess& system = engine_.service<SystemAccess>();
  const SpeechOutput::State state = output_->state();
  if (state == SpeechOutput::State::Missing && !system.speechMissing) {
    system.speechMissing = true;
    if (!missingLogged_)
      engine_.log().warning("Speech: no speech service answered (speech-dispatcher); playing on without speech");
    missingLogged_ = true;
  } else if (state == SpeechOutput::State::Ready) {
    system.speechMissing = false;
  }
}

}  // namespace twofold
