#pragma once
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace twofold {

// A timed routine: a coroutine that a component begins and the world resumes. Inside one,
// `co_await waitFrame();` resumes it in the next frame and `co_await waitSeconds(s);` once `s`
// seconds of game time have passed. Beginning one runs it at once up to its first wait.
class Routine {
 public:
  enum class Wait { None, Frame, Seconds };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0.0f;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    // Starts suspended so the world can run the first step inside its own error boundary.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitAwaiter {
  Routine::Wait wait;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = wait;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter waitFrame() { return {Routine::Wait::Frame, 0.0f}; }
inline WaitAwaiter waitSeconds(float seconds) { return {Routine::Wait::Seconds, seconds}; }

// Identifies one begun routine so it can be stopped; 0 means none.
struct RoutineId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace twofold
