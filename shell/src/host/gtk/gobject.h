#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace kelvo::gtk {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// An owned GObject reference.
template <class T>
using Ref = std::unique_ptr<T, ObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return).
template <class T>
Ref<T> adopt(T* object) {
  return Ref<T>(object);
}

// Adds a reference to an object the caller does not own.
template <class T>
Ref<T> retain(T* object) {
  return Ref<T>(static_cast<T*>(g_object_ref(object)));
}

// Owns a newly made object that starts with a floating reference (a widget):
// the reference is the holder's from the start, so nothing leaks if the
// object never reaches a container.
template <class T>
Ref<T> sink(T* floating) {
  return Ref<T>(static_cast<T*>(g_object_ref_sink(floating)));
}

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};

// A value the toolkit hands over that is no GObject (a script message
// reply), freed by its own function. A local takes GLib's g_autofree or
// g_autoptr instead; this is for members and values passed on.
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// One signal handler, disconnected when this goes away unless the instance
// has already been finalised. A weak reference would not do: it reads empty
// from the start of the instance's last dispose, while the handlers still run.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                   GConnectFlags flags = GConnectFlags(0))
      : instance_(G_OBJECT(instance)),
        handler_(g_signal_connect_data(instance, signal, callback, data, nullptr, flags)) {
    g_object_weak_ref(instance_, forget, this);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() {
    if (!instance_) return;
    g_object_weak_unref(instance_, forget, this);
    if (handler_ != 0 && g_signal_handler_is_connected(instance_, handler_)) {
      g_signal_handler_disconnect(instance_, handler_);
    }
  }

 private:
  static void forget(gpointer self, GObject*) { static_cast<SignalConnection*>(self)->instance_ = nullptr; }

  GObject* instance_ = nullptr;
  gulong handler_ = 0;
};

// A GLib main-loop source (timeout or idle), removed when this goes away.
class SourceId {
 public:
  SourceId() = default;
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  ~SourceId() { clear(); }
  void set(guint id) {
    clear();
    id_ = id;
  }
  // Forgets the id of a source that has just finished on its own.
  void release() { id_ = 0; }
  void clear() {
    if (id_ != 0) g_source_remove(std::exchange(id_, 0));
  }
  bool active() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace kelvo::gtk
