#pragma once
// The one place that includes the coroutine header. libc++ 13 (the browser toolchain) only
// ships <experimental/coroutine>; everything else uses <coroutine>. The rest of the code says
// twofold::coro::... and never cares which one it got.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
namespace twofold::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace twofold::coro
#else
#include <coroutine>
namespace twofold::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace twofold::coro
#endif
