#include "host/gtk/engine.h"

#include <malloc.h>

namespace kelvo::gtk {

// Software rendering keeps the three processes far smaller and draws this
// page no worse.
void setEngineEnvironment() {
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  // Nothing in this process draws with GL then, yet GDK would open a GL
  // display to choose its visuals and WebKit one to name a render device for
  // the page; either loads the whole GL driver (with a software one, LLVM),
  // costing start-up time and memory for nothing.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
  // The sandboxed web process looks like a Flatpak to GIO, which then picks
  // the portal's power-profile and memory monitors; each builds its portal
  // proxy synchronously while the process starts, so a portal that never
  // answers held the first paint back for D-Bus's 25 s timeout. The D-Bus
  // services' monitors ask without blocking the page.
  g_setenv("GIO_USE_POWER_PROFILE_MONITOR", "dbus", FALSE);
  g_setenv("GIO_USE_MEMORY_MONITOR", "dbus", FALSE);
  // The script engine reads this in each process as it starts; the web
  // process inherits it. One marking helper marks a vault's heap as fast as
  // the default's one per core (seven here), each of which kept a stack and
  // allocation caches. (One compiler thread instead of three, or a higher
  // compiler threshold, saved more memory but slowed the unlock.)
  g_setenv("JSC_numberOfGCMarkers", "2", FALSE);
}

Ref<WebKitSettings> engineSettings() {
  auto settings = adopt(webkit_settings_new());
  WebKitSettings* s = settings.get();
  // The page clears what it copied from a timer, without a user gesture.
  webkit_settings_set_javascript_can_access_clipboard(s, TRUE);
  webkit_settings_set_enable_developer_extras(s, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(s, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(s, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(s, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(s, FALSE);
  webkit_settings_set_enable_webaudio(s, FALSE);
  webkit_settings_set_enable_webgl(s, FALSE);
  webkit_settings_set_enable_media(s, FALSE);
  webkit_settings_set_enable_media_stream(s, FALSE);
  webkit_settings_set_enable_mediasource(s, FALSE);
  webkit_settings_set_enable_encrypted_media(s, FALSE);
  webkit_settings_set_enable_webrtc(s, FALSE);
  webkit_settings_set_enable_site_specific_quirks(s, FALSE);
  // Software drawing: a small form page, and far less memory than compositing.
  webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

void configureWebContext(WebKitWebContext* context) {
  // Off by default in this API version; it must be on before the first view.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // The viewer model turns the page's memory cache off, so the font the page
  // preloads would be fetched a second time once the first layout asks for it.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
}

void releaseFreedMemory(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Each file the page loads is decompressed into a buffer that is freed once
  // the engine has read it; the allocator keeps those pages for reuse, and at
  // idle they are only resident memory.
  if (event == WEBKIT_LOAD_FINISHED) malloc_trim(0);
}

void registerSecureScheme(WebKitWebContext* context, const char* scheme, WebKitURISchemeRequestCallback serve,
                          gpointer data) {
  webkit_web_context_register_uri_scheme(context, scheme, serve, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace kelvo::gtk
