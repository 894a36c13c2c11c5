#include "host/gtk/application.h"

#include "host/gtk/toolkit.h"

#include <cstdio>
#include <memory>
#include <string>

#include "host/gtk/colour_scheme.h"
#include "host/gtk/context_thread.h"
#include "host/gtk/engine.h"
#include "host/gtk/callback_guard.h"
#include "host/gtk/main_window.h"
#include "host/gtk/gobject.h"
#include "host/gtk/process_guard.h"
#include "lib/config.h"

namespace kelvo::gtk {
namespace {

struct Application {
  const AppContext* context = nullptr;
  const HostHooks* hooks = nullptr;
  std::unique_ptr<MainWindow> window;
  std::string failure;
};

int fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return config::fatalExitStatus;
}

void activate(GApplication* application, Application* app) {
  if (app->window) {
    // Another start of the program while this one runs.
    app->window->present();
    return;
  }
  auto window = MainWindow::create(
      *app->context, *app->hooks,
      [app, application] {
        app->window.reset();
        g_application_release(application);
      },
      [app, application](std::string message) {
        app->failure = std::move(message);
        g_application_quit(application);
      });
  if (!window.ok()) {
    app->failure = "Could not create the main window: " + window.error().message;
    return;
  }
  app->window = std::move(window.value());
  // The application runs while its window exists.
  g_application_hold(application);
  app->window->show();
}

void onActivate(GApplication* application, gpointer data) {
  auto* app = static_cast<Application*>(data);
  if (!guarded("starting the main window", [&] { activate(application, app); }) && app->failure.empty()) {
    app->failure = "Could not create the main window";
  }
  if (!app->failure.empty()) {
    app->window.reset();
    g_application_quit(application);
  }
}

// The build places the brand image in the icon theme as a resource when it has one.
void useWindowIcon() {
  const std::string name(config::iconName);
  const std::string base = "/com/kelvo/passwords/icons";
  if (!g_resources_get_info((base + "/256x256/apps/" + name + ".png").c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr,
                            nullptr, nullptr)) {
    return;
  }
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_default(), base.c_str());
  gtk_window_set_default_icon_name(name.c_str());
}

}  // namespace

int runApplication(const char* argv0, const AssetTable& assets, const HostHooks& hooks) {
  guardProcess();
  const Result<AppContext> context = buildContextOnLargeStack(assets);
  if (!context.ok()) return fatal(context.error().message);

  setEngineEnvironment();
  // The window's class then names the installed desktop file, so docks and menus match them.
  g_set_prgname(std::string(config::identifier).c_str());
  if (!gtk_init_check(nullptr, nullptr)) return fatal("Could not start the local application: cannot open a display");
  useWindowIcon();
  const ColourSchemeWatch colourScheme;
  keepFileChoicesPrivate();

  Application app;
  app.context = &context.value();
  app.hooks = &hooks;
  // One instance per session bus: a second start activates this one, which
  // presents its window, and exits with status 0 without a window of its own.
  // A plain GApplication rather than GTK's: at start-up GTK's looks for a
  // session manager and, finding none, builds a proxy of the desktop portal
  // synchronously, auto-starting it; a portal that hangs then holds the
  // window back for D-Bus's 25 s timeout. Nothing here uses what it offers
  // (inhibiting logout, exported menus).
  const GApplicationFlags flags = hooks.singleInstance ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE;
  auto application = adopt(g_application_new(std::string(config::identifier).c_str(), flags));
  if (!application) return fatal("Could not start the local application: the application could not be created");
  int status = 0;
  {
    SignalConnection activate(application.get(), "activate", G_CALLBACK(onActivate), &app);
    // No command-line options: the program name alone is passed on.
    char* arguments[] = {const_cast<char*>(argv0), nullptr};
    status = g_application_run(application.get(), 1, arguments);
    app.window.reset();
  }
  if (!app.failure.empty()) return fatal(app.failure);
  return status;
}

}  // namespace kelvo::gtk
