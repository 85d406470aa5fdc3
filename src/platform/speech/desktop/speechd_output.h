#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/speech/speaker.h"

namespace twofold {

// Speech through speech-dispatcher (libspeechd), for the desktop program only. A worker thread
// owns the connection: opening may start the daemon and take a second, and every request waits
// for the daemon's reply, none of which the frame loop should feel. The worker sleeps on a
// condition variable between sentences, so a silent game wakes no thread.
class SpeechdOutput : public SpeechOutput {
 public:
  SpeechdOutput() = default;
  ~SpeechdOutput() override;

  void open() override;
  void close() override;
  State state() const override { return state_.load(); }
  void speak(const std::string& text, Urgency urgency) override;

 private:
  struct Request {
    std::string text;
    Urgency urgency;
  };
  void run();
  void join();

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  bool stop_ = false;
  std::atomic<State> state_{State::Closed};
};

}  // namespace twofold
