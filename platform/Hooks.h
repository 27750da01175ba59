#pragma once
// The few services of a window system that the core needs in the middle of a
// long operation: the busy cursor, letting pending window events run, and the
// handle of the application's window. The window program installs Qt's; the
// command-line tool and the tests leave the defaults (nothing happens, handle
// 0) or install their own to watch the calls.
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

namespace detail {
inline std::function<void(bool)>& busyCursorHook()
{
    static std::function<void(bool)> hook;
    return hook;
}
inline std::function<void()>& processEventsHook()
{
    static std::function<void()> hook;
    return hook;
}
inline std::function<std::uintptr_t()>& applicationWindowHook()
{
    static std::function<std::uintptr_t()> hook;
    return hook;
}
} // namespace detail

// true: show the busy cursor (remembering the one shown now); false: put the
// remembered cursor back. Callers pair the calls; nesting is theirs to count.
inline void setBusyCursorHook(std::function<void(bool)> hook) { detail::busyCursorHook() = std::move(hook); }
inline void setBusyCursor(bool busy)
{
    if (auto& hook = detail::busyCursorHook()) hook(busy);
}

// Lets the window system handle every pending event, then returns.
inline void setProcessEventsHook(std::function<void()> hook) { detail::processEventsHook() = std::move(hook); }
inline void processEvents()
{
    if (auto& hook = detail::processEventsHook()) hook();
}

// The application window's native handle, 0 when there is no window.
inline void setApplicationWindowHook(std::function<std::uintptr_t()> hook)
{
    detail::applicationWindowHook() = std::move(hook);
}
inline std::uintptr_t applicationWindow()
{
    auto& hook = detail::applicationWindowHook();
    return hook ? hook() : 0;
}

} // namespace platform
