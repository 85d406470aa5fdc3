// Built into the desktop program only (CMake defines TWOFOLD_HAVE_SPEECHD there); the browser
// build takes every source under src/ and gets an empty file here.
#if TWOFOLD_HAVE_SPEECHD
#include "platform/speech/desktop/speechd_output.h"

#include <libspeechd.h>

#include <cstdlib>

namespace twofold {

namespace {
// A new move's sentence makes the last one stale: polite sentences cut each other off (TEXT);
// the game's end is said whole (MESSAGE), and it cuts off a move's sentence still being said.
SPDPriority priorityOf(Urgency urgency) { return urgency == Urgency::Assertive ? SPD_MESSAGE : SPD_TEXT; }
}  // namespace

SpeechdOutput::~SpeechdOutput() {
  close();
  join();
}

void SpeechdOutput::join() {
  if (worker_.joinable()) worker_.join();
}

void SpeechdOutput::open() {
  if (state_ == State::Opening || state_ == State::Ready) return;
  join();  // a worker asked to stop earlier
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
    queue_.clear();
  }
  state_ = State::Opening;
  worker_ = std::thread([this] { run(); });
}

void SpeechdOutput::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (state_ != State::Missing) state_ = State::Closed;
}

void SpeechdOutput::speak(const std::string& text, Urgency urgency) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || state_ == State::Missing) return;
    // Sentences said while the service is still starting wait for it; a long queue is stale.
    if (queue_.size() >= 16) queue_.pop_front();
    queue_.push_back({text, urgency});
  }
  wake_.notify_one();
}

void SpeechdOutput::run() {
  // The daemon is started when missing only at its usual address: one named by SPEECHD_ADDRESS
  // is someone's own, which the library could not start anyway (and leaks a message trying).
  const char* given = std::getenv("SPEECHD_ADDRESS");
  const int autospawn = given && *given ? 0 : 1;
  // The address is asked for here and freed here: left to spd_open2, a failed open leaks it.
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  std::free(error);
  error = nullptr;
  // Single mode: no reader thread of the library's own; the worker waits for each reply.
  SPDConnection* connection =
      address ? spd_open2("twofold", "main", nullptr, SPD_MODE_SINGLE, address, autospawn, &error) : nullptr;
  std::free(error);
  if (address) SPDConnectionAddress__free(address);
  if (!connection) {
    state_ = State::Missing;
    return;
  }
  spd_set_language(connection, "en");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stop_) state_ = State::Ready;
  }
  for (;;) {
    Request request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    if (spd_say(connection, priorityOf(request.urgency), request.text.c_str()) < 0) {
      // The daemon went away: nothing more can be said on this connection.
      state_ = State::Missing;
      break;
    }
  }
  spd_close(connection);
}

}  // namespace twofold
#endif
