/*
 * Carries the desktop portal's colour preference into GTK's dark-theme setting and paints the
 * window and web view to match. The watch gets the session bus, subscribes to changes, then reads
 * the current value; accepted answers end in apply(), which writes the setting. WindowCanvas
 * listens only to that setting's notify signal, so it repaints whoever changed it. The pending
 * calls hold a bare pointer to the watch, which their callbacks may follow only once they know the
 * call was not cancelled.
 */
#include "host/gtk/colour_scheme.h"

#include <cstring>
#include <string>

#include "host/gtk/callback_guard.h"
#include "lib/config.h"

namespace kelvo::gtk {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* colourScheme = "color-scheme";
// Long enough for a portal that is started on demand, short enough that a
// hung one does not keep a call pending for the whole session.
constexpr int readTimeoutMs = 2000;
constexpr const char* preferDark = "gtk-application-prefer-dark-theme";

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr guint32 prefersDark = 1;
constexpr guint32 prefersLight = 2;

bool cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

ColourSchemeWatch::ColourSchemeWatch() : cancellable_(adopt(g_cancellable_new())) {
  // Read before the bus is requested, so it cannot be a value that apply() wrote.
  g_object_get(gtk_settings_get_default(), preferDark, &initial_, nullptr);
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), onBus, this);
}

ColourSchemeWatch::~ColourSchemeWatch() {
  // Pending callbacks still run, with G_IO_ERROR_CANCELLED, and then leave this alone.
  g_cancellable_cancel(cancellable_.get());
  // The cancellable covers the pending calls but not the signal. Zero means subscribe() never got
  // this far, and bus_ may then be null.
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void ColourSchemeWatch::onBus(GObject*, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  // No session bus (cancelled or absent): GTK's setting stands.
  if (!bus) return;
  // Only now is the pointer followed: after a cancellation the watch may already be destroyed.
  auto* self = static_cast<ColourSchemeWatch*>(data);
  self->bus_ = adopt(bus);
  guarded("the colour scheme watch", [&] { self->subscribe(); });
}

void ColourSchemeWatch::subscribe() {
  GDBusConnection* bus = bus_.get();
  // Subscribing comes before the read, so a change made while the read is pending is still heard.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus, nullptr, settingsInterface, "SettingChanged", portalPath, appearance, G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE,
      onChanged, this, nullptr);
  read("ReadOne", onReadOne);
}

void ColourSchemeWatch::read(const char* method, GAsyncReadyCallback done) {
  g_dbus_connection_call(bus_.get(), portalName, portalPath, settingsInterface, method,
                         g_variant_new("(ss)", appearance, colourScheme), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, readTimeoutMs, cancellable_.get(), done, this);
}

void ColourSchemeWatch::onReadOne(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  auto* self = static_cast<ColourSchemeWatch*>(data);
  if (!reply) {
    // Portals before version 2 have only Read.
    const bool older = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    // A timeout or an absent portal ends here with GTK's setting kept. After a cancellation self
    // may dangle, so it is used only for the unknown-method error.
    if (older && !cancelled(error)) guarded("the colour scheme watch", [&] { self->read("Read", onRead); });
    return;
  }
  guarded("the colour scheme watch", [&] { self->apply(reply); });
}

void ColourSchemeWatch::onRead(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (!reply) return;
  guarded("the colour scheme watch", [&] { static_cast<ColourSchemeWatch*>(data)->apply(reply); });
}

void ColourSchemeWatch::onChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                  GVariant* parameters, gpointer data) {
  // g_variant_get needs a matching type; the two strings it yields are borrowed from parameters,
  // while value is a reference of its own.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* space = nullptr;
  const char* key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  // The subscription's namespace match also lets through names below the appearance one, and its
  // other keys, hence the exact comparison.
  if (std::strcmp(space, appearance) == 0 && std::strcmp(key, colourScheme) == 0) {
    guarded("the colour scheme watch", [&] { static_cast<ColourSchemeWatch*>(data)->apply(value); });
  }
}

void ColourSchemeWatch::apply(GVariant* value) {
  // ReadOne answers (v), Read a variant nested once more; the signal carries the bare v.
  g_autoptr(GVariant) inner = g_variant_ref(value);
  // Peels one layer a pass: for dark, ReadOne's (<uint32 1>) takes two passes and Read's (<<uint32
  // 1>>) three, while the signal's value was already unpacked by g_variant_get and takes none.
  while (g_variant_is_container(inner) && (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT) ||
                                           g_variant_is_of_type(inner, G_VARIANT_TYPE("(v)")))) {
    g_autoptr(GVariant) outer = g_steal_pointer(&inner);
    inner = g_variant_get_child_value(outer, 0);
  }
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    const guint32 scheme = g_variant_get_uint32(inner);
    // 1 gives TRUE and 2 FALSE; 0 or an unknown number such as 3 restores the initial value.
    // Another type leaves the setting alone.
    const gboolean dark = scheme == prefersDark ? TRUE : scheme == prefersLight ? FALSE : initial_;
    g_object_set(gtk_settings_get_default(), preferDark, dark, nullptr);
  }
}

WindowCanvas::WindowCanvas(GtkWindow* window, WebKitWebView* view)
    : provider_(adopt(gtk_css_provider_new())),
      view_(view),
      preference_(gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme",
                  G_CALLBACK(onPreferenceChanged), this) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(provider_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // Connecting to notify does not report the present value, so the first paint is made by hand.
  paint();
}

void WindowCanvas::onPreferenceChanged(GtkSettings*, GParamSpec*, gpointer self) {
  guarded("the window canvas", [&] { static_cast<WindowCanvas*>(self)->paint(); });
}

void WindowCanvas::paint() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), preferDark, &dark, nullptr);
  const std::string_view colour = dark ? config::canvasColourDark : config::canvasColourLight;
  const std::string rule = "window { background-color: " + std::string(colour) + "; }";
  // Loading replaces the provider's previous rule, so repeated changes do not pile up.
  gtk_css_provider_load_from_data(provider_.get(), rule.c_str(), -1, nullptr);
  GdkRGBA rgba;
  if (gdk_rgba_parse(&rgba, std::string(colour).c_str())) webkit_web_view_set_background_color(view_, &rgba);
}

}  // namespace kelvo::gtk
