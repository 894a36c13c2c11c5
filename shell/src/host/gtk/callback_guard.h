#pragma once

#include <glib.h>

#include <utility>

namespace kelvo::gtk {

// Reports a callback that failed unexpectedly, the one way every callback
// does. Only the callback is named: an exception's own text may quote what
// it was decoding.
inline void reportCallbackFailure(const char* callback) noexcept {
  g_warning("%s failed unexpectedly", callback);
}

// Runs the body of a callback that GLib, GTK or WebKit calls. Nothing thrown
// crosses back into C: the failure is reported and `fallback` returned.
template <class T, class Body>
T guarded(const char* callback, T fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    reportCallbackFailure(callback);
    return fallback;
  }
}

// The same for a body without a value: whether it ran to its end.
template <class Body>
bool guarded(const char* callback, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    reportCallbackFailure(callback);
    return false;
  }
}

}  // namespace kelvo::gtk
