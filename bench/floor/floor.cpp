// The engine's floor for the shell's benchmarks: a bare GTK 3 + WebKitGTK host
// with the shell's engine settings (environment, sandbox, cache model,
// software drawing, the secure application scheme), an undecorated window of
// the shell's size in the page's canvas colour, and the page loaded after the
// window's first draw, as the shell does. It serves one of two bare pages and
// carries the probe, so the benchmarks drive it like the shell's probe build.
// usage: ruvo-passwords-floor [form|list|list-wide]   (benchmark-only; never installed)
// list-wide: the list as wide as the product's with no entry open, so the two paint the same area.
#include <cstdio>
#include <map>
#include <string>

#include "host/gtk/colour_scheme.h"
#include "host/gtk/engine.h"
#include "host/gtk/gobject.h"
#include "lib/config.h"
#include "probe.h"

namespace {

using kelvo::gtk::adopt;

std::map<std::string, std::string> files;

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto found = files.find(path ? path : "");
  if (found == files.end()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not Found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::string& body = found->second;
  GBytes* bytes = g_bytes_new_static(body.data(), body.size());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  const std::string& name = found->first;
  const char* type = g_str_has_suffix(name.c_str(), ".html") ? "text/html; charset=utf-8"
                     : g_str_has_suffix(name.c_str(), ".js") ? "text/javascript; charset=utf-8"
                                                              : "text/css; charset=utf-8";
  webkit_uri_scheme_response_set_content_type(response.get(), type);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

struct Host {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string url;
  gulong firstDraw = 0;
};

gboolean loadPage(gpointer data) {
  auto* host = static_cast<Host*>(data);
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(host->window)));
  webkit_web_view_load_uri(host->view, host->url.c_str());
  return G_SOURCE_REMOVE;
}

gboolean onFirstDraw(GtkWidget* widget, cairo_t*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  g_signal_handler_disconnect(widget, host->firstDraw);
  g_idle_add_full(G_PRIORITY_DEFAULT, loadPage, host, nullptr);
  return FALSE;
}

std::string profileFolder(const char* base) {
  gchar* path = g_build_filename(base, "ruvo-passwords-floor", nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = argc > 1 ? argv[1] : "form";
  for (const char* name : {"form.html", "list.html", "floor.css", "list.js"}) {
    gchar* path = g_build_filename(KELVO_FLOOR_PAGES, name, nullptr);
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path, &text, &length, nullptr)) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 1;
    }
    files[std::string("/") + name] = std::string(text, length);
    g_free(text);
    g_free(path);
  }

  kelvo::gtk::setEngineEnvironment();
  g_set_prgname("ruvo-passwords-floor");
  if (!gtk_init_check(nullptr, nullptr)) return 101;

  const std::string data = profileFolder(g_get_user_data_dir());
  const std::string cache = profileFolder(g_get_user_cache_dir());
  auto profile = adopt(webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                       cache.c_str(), nullptr));
  auto context = adopt(webkit_web_context_new_with_website_data_manager(profile.get()));
  kelvo::gtk::configureWebContext(context.get());
  const std::string scheme(kelvo::config::applicationScheme);
  kelvo::gtk::registerSecureScheme(context.get(), scheme.c_str(), serve, nullptr);
  auto content = adopt(webkit_user_content_manager_new());
  auto settings = kelvo::gtk::engineSettings();

  Host host;
  const bool wide = page == "list-wide";
  host.url = scheme + "://" + std::string(kelvo::config::localHost) + "/" + (wide ? "list.html?wide" : page + ".html");
  host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                           content.get(), "settings", settings.get(), nullptr));
  host.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  const auto& frame = kelvo::config::mainWindow;
  gtk_window_set_title(host.window, wide ? "Floor wide" : "Floor");
  gtk_window_set_decorated(host.window, frame.decorated);
  gtk_window_set_default_size(host.window, frame.width, frame.height);
  const kelvo::gtk::WindowCanvas canvas(host.window, host.view);
  gtk_widget_show(GTK_WIDGET(host.view));
  gtk_container_add(GTK_CONTAINER(host.window), GTK_WIDGET(host.view));
  kelvo::probe::attach(host.view, content.get());
  g_signal_connect(host.view, "load-changed", G_CALLBACK(kelvo::gtk::releaseFreedMemory), nullptr);
  g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  host.firstDraw = g_signal_connect_after(host.window, "draw", G_CALLBACK(onFirstDraw), &host);
  gtk_window_present(host.window);
  gtk_main();
  return 0;
}
