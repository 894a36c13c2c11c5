#pragma once

#include "host/gtk/toolkit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gtk/application.h"
#include "host/gtk/bridge.h"
#include "host/gtk/clipboard_host.h"
#include "host/gtk/colour_scheme.h"
#include "host/gtk/downloads.h"
#include "host/gtk/file_chooser.h"
#include "host/gtk/focus_watch.h"
#include "host/gtk/gobject.h"
#include "host/gtk/page_dialogs.h"
#include "host/gtk/page_recovery.h"
#include "host/gtk/pointer_press.h"
#include "host/gtk/web_view.h"
#include "host/gtk/window_call_queue.h"
#include "lib/context.h"
#include "lib/navigation.h"
#include "lib/result.h"
#include "window/window_command.h"

namespace kelvo::gtk {

// The main window: an undecorated GTK window holding the web view. It
// carries out the window command, holds every close request back for the
// page, and reports losing focus to it. `failed` ends the program with a
// message when the page cannot be kept running.
class MainWindow final : public WindowControl, public WindowCommandSink {
 public:
  static Result<std::unique_ptr<MainWindow>> create(const AppContext& context, const HostHooks& hooks,
                                                    std::function<void()> destroyed,
                                                    std::function<void(std::string)> failed);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void show();
  // Brings the window to the front, restored, on behalf of a second start.
  void present();

  Result<bool> isMaximized() override;
  Status minimize() override;
  Status maximize() override;
  Status unmaximize() override;
  Status close() override;
  Status reload() override;
  Status beginMove() override;
  Status beginResize(FrameEdge edge) override;

  void runWindowCommand(Caller caller, JsonText args, PendingReply reply) override;

 private:
  MainWindow(const AppContext& context, WebViewParts web, GtkWindow* window, std::function<void()> destroyed);
  void assemble(const HostHooks& hooks, std::function<void(std::string)> failed);

  static gboolean onCloseRequest(GtkWidget* window, GdkEvent* event, gpointer self);
  static void onTitleChanged(GObject* view, GParamSpec* property, gpointer self);
  static void onDestroy(GtkWidget* widget, gpointer self);
  static gboolean onFirstDraw(GtkWidget* window, cairo_t* cr, gpointer self);
  static gboolean onLoadPage(gpointer self);
  static gboolean onReload(gpointer self);

  // The only way the page becomes the document: at start, at a lock and
  // after its process ended.
  void loadApplicationPage(const std::string& url);
  void requestClose();
  void reportFocusLost();
  void dispatchPageEvent(const char* script);
  GdkWindow* surface();

  const AppContext& context_;
  std::function<void()> destroyed_;
  // Before everything that refers to them.
  PageLoads loads_;
  PageDialogs dialogs_;
  WebViewParts web_;
  GtkWindow* window_;
  // Outlives the page and its web process; shared only so that a clipboard
  // call still in flight when the window goes finds it gone.
  std::shared_ptr<ClipboardHost> clipboard_ = std::make_shared<ClipboardHost>();
  std::unique_ptr<PointerPress> press_;
  std::unique_ptr<FocusWatch> focus_;
  std::unique_ptr<WindowCallQueue> calls_;
  std::unique_ptr<CommandBridge> bridge_;
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<FileChooser> fileChooser_;
  std::unique_ptr<WindowCanvas> canvas_;
  std::unique_ptr<PageRecovery> recovery_;
  std::vector<std::unique_ptr<SignalConnection>> connections_;
  // Until the page is loaded.
  std::unique_ptr<SignalConnection> firstDraw_;
  SourceId pageLoad_;
  SourceId pageReload_;
};

}  // namespace kelvo::gtk
