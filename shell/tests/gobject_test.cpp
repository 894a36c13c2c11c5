#include <gtest/gtest.h>

#include <memory>

#include "host/gtk/gobject.h"

// An object that, like a GTK widget, announces its end from its dispose and
// may still emit signals after that announcement.
struct KelvoDisposing {
  GObject parent;
};
struct KelvoDisposingClass {
  GObjectClass parent;
};

G_DEFINE_TYPE(KelvoDisposing, kelvo_disposing, G_TYPE_OBJECT)

namespace {

guint endingSignal;
guint lateSignal;

}  // namespace

static void kelvo_disposing_dispose(GObject* object) {
  g_signal_emit(object, endingSignal, 0);
  g_signal_emit(object, lateSignal, 0);
  G_OBJECT_CLASS(kelvo_disposing_parent_class)->dispose(object);
}

static void kelvo_disposing_class_init(KelvoDisposingClass* type) {
  G_OBJECT_CLASS(type)->dispose = kelvo_disposing_dispose;
  endingSignal = g_signal_new("ending", G_TYPE_FROM_CLASS(type), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                              G_TYPE_NONE, 0);
  lateSignal = g_signal_new("late", G_TYPE_FROM_CLASS(type), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                            G_TYPE_NONE, 0);
}

static void kelvo_disposing_init(KelvoDisposing*) {}

namespace kelvo::gtk {
namespace {

struct Owner {
  std::unique_ptr<SignalConnection> late;
  std::unique_ptr<SignalConnection> ending;
};

void count(GObject*, gpointer data) { ++*static_cast<int*>(data); }

// The owner of a window's handlers goes away in the window's own "destroy",
// while the window is still being disposed; its handlers must go with it.
TEST(SignalConnection, DisconnectsWhenDroppedDuringTheInstancesDispose) {
  auto owner = std::make_unique<Owner>();
  int lateCalls = 0;
  GObject* object = G_OBJECT(g_object_new(kelvo_disposing_get_type(), nullptr));
  owner->late = std::make_unique<SignalConnection>(object, "late", G_CALLBACK(count), &lateCalls);
  const auto dropOwner = +[](GObject*, gpointer data) { static_cast<std::unique_ptr<Owner>*>(data)->reset(); };
  owner->ending = std::make_unique<SignalConnection>(object, "ending", G_CALLBACK(dropOwner), &owner);
  g_object_unref(object);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(lateCalls, 0);
}

TEST(SignalConnection, OutlivingItsInstanceIsHarmless) {
  int calls = 0;
  GObject* object = G_OBJECT(g_object_new(kelvo_disposing_get_type(), nullptr));
  auto connection = std::make_unique<SignalConnection>(object, "late", G_CALLBACK(count), &calls);
  g_object_unref(object);
  EXPECT_EQ(calls, 1);
  connection.reset();
}

}  // namespace
}  // namespace kelvo::gtk
