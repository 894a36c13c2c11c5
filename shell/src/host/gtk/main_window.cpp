#include "host/gtk/main_window.h"

#include <string>

#include "host/gtk/callback_guard.h"
#include "lib/config.h"
#include "lib/navigation.h"

namespace kelvo::gtk {
namespace {

constexpr const char* focusLostScript = "window.dispatchEvent(new Event('kelvo-focus-lost'))";
constexpr const char* closeRequestScript = "window.dispatchEvent(new Event('kelvo-close-request'))";
// The query of the locked page loaded after the page's process ended.
constexpr const char* crashNotice = "notice=stopped";

// The page is loaded this long after the window was presented at the latest.
constexpr guint pageLoadFallbackMilliseconds = 250;

GdkWindowEdge windowEdge(FrameEdge edge) {
  switch (edge) {
    case FrameEdge::north: return GDK_WINDOW_EDGE_NORTH;
    case FrameEdge::south: return GDK_WINDOW_EDGE_SOUTH;
    case FrameEdge::east: return GDK_WINDOW_EDGE_EAST;
    case FrameEdge::west: return GDK_WINDOW_EDGE_WEST;
    case FrameEdge::northEast: return GDK_WINDOW_EDGE_NORTH_EAST;
    case FrameEdge::northWest: return GDK_WINDOW_EDGE_NORTH_WEST;
    case FrameEdge::southEast: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case FrameEdge::southWest: return GDK_WINDOW_EDGE_SOUTH_WEST;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::create(const AppContext& context, const HostHooks& hooks,
                                                       std::function<void()> destroyed,
                                                       std::function<void(std::string)> failed) {
  using R = Result<std::unique_ptr<MainWindow>>;
  auto web = createWebView(context);
  if (!web.ok()) return R::failure(web.error());
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (!window) return R::failure(ErrorCode::host, "the main window could not be created");
  std::unique_ptr<MainWindow> made(new MainWindow(context, std::move(web.value()), window, std::move(destroyed)));
  made->assemble(hooks, std::move(failed));
  return R::success(std::move(made));
}

MainWindow::MainWindow(const AppContext& context, WebViewParts web, GtkWindow* window,
                       std::function<void()> destroyed)
    : context_(context), destroyed_(std::move(destroyed)), web_(std::move(web)), window_(window) {}

void MainWindow::assemble(const HostHooks& hooks, std::function<void(std::string)> failed) {
  const config::WindowConfig& frame = config::mainWindow;
  WebKitWebView* view = web_.view.get();
  gtk_window_set_title(window_, std::string(frame.title).c_str());
  gtk_window_set_decorated(window_, frame.decorated);
  gtk_window_set_resizable(window_, frame.resizable);
  gtk_window_set_default_size(window_, frame.width, frame.height);
  // The window's minimum inner size is the web view's.
  gtk_widget_set_size_request(GTK_WIDGET(view), frame.minWidth, frame.minHeight);
  // Until the page's first frame both show the page's canvas colour rather
  // than the desktop theme's or the view's white.
  canvas_ = std::make_unique<WindowCanvas>(window_, view);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));

  auto connect = [this](gpointer instance, const char* signal, GCallback callback, gpointer data) {
    connections_.push_back(std::make_unique<SignalConnection>(instance, signal, callback, data));
  };
  // The view fills the window, so it sees every pointer event first; its own
  // handlers run after the press watch's.
  press_ = std::make_unique<PointerPress>(window_, view);
  connect(window_, "delete-event", G_CALLBACK(onCloseRequest), this);
  focus_ = std::make_unique<FocusWatch>(
      window_, [this] { return press_->lastOperationAt(); }, [this] { reportFocusLost(); });
  calls_ = std::make_unique<WindowCallQueue>(window_, *this);
  connect(view, "notify::title", G_CALLBACK(onTitleChanged), this);
  // Focus that leaves the page for the view itself is announced with the application's name, not as a nameless stop.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view)), std::string(frame.title).c_str());
  connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  connect(view, "decide-policy", G_CALLBACK(decidePolicy), &loads_);
  connect(view, "create", G_CALLBACK(refuseNewWindow), this);
  connect(view, "permission-request", G_CALLBACK(decidePermission), this);
  connect(view, "context-menu", G_CALLBACK(pruneContextMenu), this);

  downloads_ = std::make_unique<Downloads>(web_.webContext.get(), window_, dialogs_);
  fileChooser_ = std::make_unique<FileChooser>(view, window_, dialogs_);
  recovery_ = std::make_unique<PageRecovery>(
      view,
      [this] {
        clipboard_->clearOwned();
        clipboard_->clearSelection();
      },
      [this] { loadApplicationPage(std::string(config::startUrl) + "?" + crashNotice); }, std::move(failed));
  bridge_ = std::make_unique<CommandBridge>(view, web_.content.get(), std::string(frame.label), *this, clipboard_);
  if (hooks.webViewCreated) hooks.webViewCreated(view, web_.content.get());
}

MainWindow::~MainWindow() = default;

void MainWindow::show() {
  // Starting the web process holds this thread for a few hundred
  // milliseconds, so the window first draws itself in the page's canvas
  // colour and the page is loaded after that frame; the timer covers a window
  // that the window manager leaves unmapped.
  firstDraw_ = std::make_unique<SignalConnection>(window_, "draw", G_CALLBACK(onFirstDraw), this, G_CONNECT_AFTER);
  pageLoad_.set(g_timeout_add(pageLoadFallbackMilliseconds, onLoadPage, this));
  gtk_window_present(window_);
}

void MainWindow::present() {
  gtk_window_present(window_);
}

gboolean MainWindow::onFirstDraw(GtkWidget*, cairo_t*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Queued from the draw, a source runs once the frame has been handed to
  // the display. Not at idle priority: on a busy start the accessibility bus
  // and other events kept an idle source waiting for hundreds of milliseconds.
  guarded("the first frame", [&] { self->pageLoad_.set(g_idle_add_full(G_PRIORITY_DEFAULT, onLoadPage, self, nullptr)); });
  return FALSE;
}

gboolean MainWindow::onLoadPage(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->pageLoad_.release();
  guarded("loading the page", [&] {
    self->firstDraw_.reset();
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(self->window_)));
    self->loadApplicationPage(std::string(config::startUrl));
  });
  return G_SOURCE_REMOVE;
}

void MainWindow::loadApplicationPage(const std::string& url) {
  if (fileChooser_) fileChooser_->dismiss();
  loads_.expect();
  webkit_web_view_load_uri(web_.view.get(), url.c_str());
}

GdkWindow* MainWindow::surface() {
  return gtk_widget_get_window(GTK_WIDGET(window_));
}

Result<bool> MainWindow::isMaximized() {
  return Result<bool>::success(gtk_window_is_maximized(window_));
}

Status MainWindow::minimize() {
  gtk_window_iconify(window_);
  return Status::success({});
}

Status MainWindow::maximize() {
  gtk_window_maximize(window_);
  return Status::success({});
}

Status MainWindow::unmaximize() {
  gtk_window_unmaximize(window_);
  return Status::success({});
}

Status MainWindow::close() {
  requestClose();
  return Status::success({});
}

void MainWindow::requestClose() {
  // Destroyed from the event loop, after the reply has gone out.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer window) {
        // Destroying a container disposes its children at once, which would
        // cut off the page's work still in flight; the view goes with its
        // last reference instead.
        if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(window))) {
          gtk_container_remove(GTK_CONTAINER(window), view);
        }
        gtk_widget_destroy(GTK_WIDGET(window));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window_), g_object_unref);
}

Status MainWindow::reload() {
  // After the reply has gone out. The page's process is ended rather than
  // asked to navigate, so nothing the unlocked page held (the passphrase
  // typed, decrypted entries) outlives the lock in its memory.
  pageReload_.set(g_idle_add_full(G_PRIORITY_DEFAULT, onReload, this, nullptr));
  return Status::success({});
}

gboolean MainWindow::onReload(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->pageReload_.release();
  guarded("reloading the page", [&] {
    webkit_web_view_terminate_web_process(self->web_.view.get());
    self->loadApplicationPage(std::string(config::startUrl));
  });
  return G_SOURCE_REMOVE;
}

Status MainWindow::beginMove() {
  if (!surface()) return Status::failure(ErrorCode::host, "The window cannot be moved now");
  press_->moveOnDrag();
  return Status::success({});
}

Status MainWindow::beginResize(FrameEdge edge) {
  if (!surface()) return Status::failure(ErrorCode::host, "The window cannot be resized now");
  press_->resize(windowEdge(edge));
  return Status::success({});
}

gboolean MainWindow::onCloseRequest(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Every close goes through the page, which locks the vault first and then
  // asks for the window to be destroyed; anything else in the frame (an error
  // page) would never answer, so the window closes at once.
  guarded("the close request", [&] {
    const char* uri = webkit_web_view_get_uri(self->web_.view.get());
    if (!uri || !isApplicationPage(uri)) {
      self->requestClose();
      return;
    }
    self->dispatchPageEvent(closeRequestScript);
  });
  return TRUE;
}

void MainWindow::reportFocusLost() {
  // The user went to a dialog the shell opened for the page, not away; when
  // it closes the window is theirs again.
  if (dialogs_.anyOpen()) return;
  dispatchPageEvent(focusLostScript);
}

// The page puts a brief status in its title ("Copied…", "Locked"); a screen
// reader announces the window title changing where it reads no live region.
void MainWindow::onTitleChanged(GObject* view, GParamSpec*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  guarded("the title watch", [&] {
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
    const std::string shown = title && *title ? title : std::string(config::mainWindow.title);
    gtk_window_set_title(self->window_, shown.c_str());
  });
}

void MainWindow::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Deletes this window object; nothing of it may be touched afterwards.
  auto destroyed = std::move(self->destroyed_);
  if (destroyed) guarded("the window's end", [&] { destroyed(); });
}

void MainWindow::dispatchPageEvent(const char* script) {
  // Not awaited: the outcome, a failure included, does not matter here.
  webkit_web_view_evaluate_javascript(web_.view.get(), script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MainWindow::runWindowCommand(Caller caller, JsonText args, PendingReply reply) {
  calls_->push(std::move(caller), std::move(args), std::move(reply));
}

}  // namespace kelvo::gtk
