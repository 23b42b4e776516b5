#pragma once
// The one place that includes the coroutine header, so that a standard library
// that still ships it under experimental/ can be served here alone.
#if __has_include(<coroutine>)
#include <coroutine>
namespace ff::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace ff::coro
#else
#include <experimental/coroutine>
namespace ff::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace ff::coro
#endif
