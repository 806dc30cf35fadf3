// <coroutine> where the standard library has it; the browser build's libc++ 14 has
// only <experimental/coroutine>, whose types are named in std here so that the
// routines read the same on both.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
