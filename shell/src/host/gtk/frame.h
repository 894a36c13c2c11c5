#pragma once

#include "host/gtk/toolkit.h"

#include <deque>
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
#include "host/gtk/gobject.h"
#include "host/gtk/page_dialogs.h"
#include "host/gtk/page_recovery.h"
#include "host/gtk/web_view.h"
#include "lib/context.h"
#include "lib/navigation.h"
#include "window/window_command.h"

namespace kelvo::gtk {

// The main window: an undecorated GTK window holding the web view. It
// carries out the window command, holds every close request back for the
// page, and reports losing focus to it. `failed` ends the program with a
// message when the page cannot be kept running.
class MainWindow final : public WindowControl, public WindowCommandSink {
 public:
  MainWindow(const AppContext& context, const HostHooks& hooks,
             std::function<void()> destroyed, std::function<void(std::string)> failed);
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
  struct WindowCall {
    Caller caller;
    JsonText args;
    PendingReply reply;
  };

  // The last primary-button press seen by the window, for move and resize,
  // in screen coordinates.
  struct Press {
    guint button = 0;
    double x = 0;
    double y = 0;
    guint32 time = 0;
    bool held = false;
  };

  static gboolean onPointerEvent(GtkWidget* view, GdkEvent* event, gpointer self);
  static gboolean onCloseRequest(GtkWidget* window, GdkEvent* event, gpointer self);
  static void onActiveChanged(GObject* window, GParamSpec* property, gpointer self);
  static void onMaximizedChanged(GObject* window, GParamSpec* property, gpointer self);
  static void onTitleChanged(GObject* view, GParamSpec* property, gpointer self);
  static void onDestroy(GtkWidget* widget, gpointer self);
  static gboolean onFirstDraw(GtkWidget* window, cairo_t* cr, gpointer self);
  static gboolean loadPage(gpointer self);

  // The only way the page becomes the document: at start, at a lock and
  // after its process ended.
  void loadApplicationPage(const std::string& url);
  void runQueuedCalls();
  void finishSettling();
  void startMove(guint32 time);
  bool primaryButtonDown();
  void reportFocusLost();
  void dispatchPageEvent(const char* script);
  GdkWindow* surface();

  const AppContext& context_;
  std::function<void()> destroyed_;
  GtkWindow* window_ = nullptr;
  // Before everything that refers to them.
  PageLoads loads_;
  PageDialogs dialogs_;
  WebViewParts web_;
  // Outlives the page and its web process; shared only so that a clipboard
  // call still in flight when the window goes finds it gone.
  std::shared_ptr<ClipboardHost> clipboard_ = std::make_shared<ClipboardHost>();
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

  std::deque<WindowCall> calls_;
  std::unique_ptr<WindowCall> settling_;
  SourceId settleTimeout_;

  Press press_;
  bool movePending_ = false;
  gint64 frameOperationAt_ = 0;
  SourceId focusCheck_;
  int focusChecksReleased_ = 0;
};

}  // namespace kelvo::gtk
