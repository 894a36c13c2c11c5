#include "host/gtk/frame.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "lib/config.h"
#include "lib/navigation.h"

namespace kelvo::gtk {
namespace {

constexpr const char* focusLostScript = "window.dispatchEvent(new Event('kelvo-focus-lost'))";
constexpr const char* closeRequestScript = "window.dispatchEvent(new Event('kelvo-close-request'))";
// The query of the locked page loaded after the page's process ended.
constexpr const char* crashNotice = "notice=stopped";

// A press becomes a move only once the pointer has travelled this far with
// the button held: moving on the press itself would grab the pointer and
// swallow the second click of a double click.
constexpr double moveThreshold = 4.0;

// Maximising is carried out by the window manager some time after the
// request; the reply waits this long at most for the new state.
constexpr guint settleMilliseconds = 1000;

// A window manager deactivates the window briefly while it moves or resizes
// it; a deactivation this soon after starting one is checked again later.
constexpr gint64 frameOperationGraceMicroseconds = 1'500'000;
constexpr guint focusRecheckMilliseconds = 150;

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

MainWindow::MainWindow(const AppContext& context, const HostHooks& hooks,
                       std::function<void()> destroyed, std::function<void(std::string)> failed)
    : context_(context), destroyed_(std::move(destroyed)) {
  const config::WindowConfig& frame = config::mainWindow;
  web_ = createWebView(context);
  if (!web_.view) throw std::runtime_error("the web view could not be created");

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (!window_) throw std::runtime_error("the main window could not be created");
  gtk_window_set_title(window_, std::string(frame.title).c_str());
  gtk_window_set_decorated(window_, frame.decorated);
  gtk_window_set_resizable(window_, frame.resizable);
  gtk_window_set_default_size(window_, frame.width, frame.height);
  // The window's minimum inner size is the web view's.
  gtk_widget_set_size_request(GTK_WIDGET(web_.view), frame.minWidth, frame.minHeight);
  // Until the page's first frame both show the page's canvas colour rather
  // than the desktop theme's or the view's white.
  canvas_ = std::make_unique<WindowCanvas>(window_, web_.view);
  gtk_widget_show(GTK_WIDGET(web_.view));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_.view));

  auto connect = [this](gpointer instance, const char* signal, GCallback callback,
                        GConnectFlags flags = GConnectFlags(0)) {
    connections_.push_back(std::make_unique<SignalConnection>(instance, signal, callback, this, flags));
  };
  // The view fills the window, so it sees every pointer event first; its own
  // handlers run after this one.
  connect(web_.view, "event", G_CALLBACK(onPointerEvent));
  connect(window_, "delete-event", G_CALLBACK(onCloseRequest));
  connect(window_, "notify::is-active", G_CALLBACK(onActiveChanged));
  connect(window_, "notify::is-maximized", G_CALLBACK(onMaximizedChanged));
  connect(web_.view, "notify::title", G_CALLBACK(onTitleChanged));
  // Focus that leaves the page for the view itself is announced with the application's name, not as a nameless stop.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(web_.view)), std::string(frame.title).c_str());
  connect(window_, "destroy", G_CALLBACK(onDestroy));
  connections_.push_back(
      std::make_unique<SignalConnection>(web_.view, "decide-policy", G_CALLBACK(decidePolicy), &loads_));
  connect(web_.view, "create", G_CALLBACK(refuseNewWindow));
  connect(web_.view, "permission-request", G_CALLBACK(decidePermission));
  connect(web_.view, "context-menu", G_CALLBACK(pruneContextMenu));

  downloads_ = std::make_unique<Downloads>(web_.webContext.get(), window_, dialogs_);
  fileChooser_ = std::make_unique<FileChooser>(web_.view, window_, dialogs_);
  recovery_ = std::make_unique<PageRecovery>(
      web_.view,
      [this] {
        clipboard_->clearOwned();
        clipboard_->clearSelection();
      },
      [this] { loadApplicationPage(std::string(config::startUrl) + "?" + crashNotice); }, std::move(failed));
  bridge_ = std::make_unique<CommandBridge>(web_.view, web_.content.get(), std::string(frame.label), *this,
                                            clipboard_);
  if (hooks.webViewCreated) hooks.webViewCreated(web_.view, web_.content.get());
}

MainWindow::~MainWindow() = default;

void MainWindow::show() {
  // Starting the web process holds this thread for a few hundred
  // milliseconds, so the window first draws itself in the page's canvas
  // colour and the page is loaded after that frame; the timer covers a window
  // that the window manager leaves unmapped.
  firstDraw_ = std::make_unique<SignalConnection>(window_, "draw", G_CALLBACK(onFirstDraw), this, G_CONNECT_AFTER);
  pageLoad_.set(g_timeout_add(pageLoadFallbackMilliseconds, loadPage, this));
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
  self->pageLoad_.set(g_idle_add_full(G_PRIORITY_DEFAULT, loadPage, self, nullptr));
  return FALSE;
}

gboolean MainWindow::loadPage(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->pageLoad_.release();
  self->firstDraw_.reset();
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(self->window_)));
  self->loadApplicationPage(std::string(config::startUrl));
  return G_SOURCE_REMOVE;
}

void MainWindow::loadApplicationPage(const std::string& url) {
  if (fileChooser_) fileChooser_->dismiss();
  loads_.expect();
  webkit_web_view_load_uri(web_.view, url.c_str());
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
  return Status::success({});
}

Status MainWindow::reload() {
  // After the reply has gone out. The page's process is ended rather than
  // asked to navigate, so nothing the unlocked page held (the passphrase
  // typed, decrypted entries) outlives the lock in its memory.
  pageReload_.set(g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        self->pageReload_.release();
        webkit_web_view_terminate_web_process(self->web_.view);
        self->loadApplicationPage(std::string(config::startUrl));
        return G_SOURCE_REMOVE;
      },
      this, nullptr));
  return Status::success({});
}

Status MainWindow::beginMove() {
  if (!surface()) return Status::failure(ErrorCode::host, "The window cannot be moved now");
  // Nothing to follow once the button is up: the press was a click.
  if (!press_.held) return Status::success({});
  movePending_ = true;
  frameOperationAt_ = g_get_monotonic_time();
  return Status::success({});
}

Status MainWindow::beginResize(FrameEdge edge) {
  if (!surface()) return Status::failure(ErrorCode::host, "The window cannot be resized now");
  if (!press_.held) return Status::success({});
  frameOperationAt_ = g_get_monotonic_time();
  press_.held = false;
  gtk_window_begin_resize_drag(window_, windowEdge(edge), static_cast<gint>(press_.button),
                               static_cast<gint>(press_.x), static_cast<gint>(press_.y), press_.time);
  return Status::success({});
}

void MainWindow::startMove(guint32 time) {
  movePending_ = false;
  press_.held = false;
  frameOperationAt_ = g_get_monotonic_time();
  if (surface()) {
    // Anchored at the press, so the window keeps the pointer where it was grabbed.
    gtk_window_begin_move_drag(window_, static_cast<gint>(press_.button), static_cast<gint>(press_.x),
                               static_cast<gint>(press_.y), time);
  }
}

gboolean MainWindow::onPointerEvent(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE && type != GDK_MOTION_NOTIFY) return FALSE;
  double x = 0;
  double y = 0;
  if (!gdk_event_get_root_coords(event, &x, &y)) return FALSE;
  guint button = 0;
  if (type != GDK_MOTION_NOTIFY && (!gdk_event_get_button(event, &button) || button != GDK_BUTTON_PRIMARY)) {
    return FALSE;
  }
  Press& press = self->press_;
  if (type == GDK_BUTTON_PRESS) {
    press.button = GDK_BUTTON_PRIMARY;
    press.held = true;
    self->movePending_ = false;
  } else if (type == GDK_BUTTON_RELEASE) {
    press.held = false;
    self->movePending_ = false;
    return FALSE;
  } else if (self->movePending_ && press.held &&
             std::hypot(x - press.x, y - press.y) >= moveThreshold) {
    self->startMove(gdk_event_get_time(event));
    return FALSE;
  }
  if (type == GDK_BUTTON_PRESS) {
    press.x = x;
    press.y = y;
  }
  // The latest time, so the window manager does not take the request for a stale one.
  if (press.held) press.time = gdk_event_get_time(event);
  return FALSE;
}

gboolean MainWindow::onCloseRequest(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Every close goes through the page, which locks the vault first and then
  // asks for the window to be destroyed; anything else in the frame (an error
  // page) would never answer, so the window closes at once.
  const char* uri = webkit_web_view_get_uri(self->web_.view);
  if (!uri || !isApplicationPage(uri)) {
    self->close();
    return TRUE;
  }
  self->dispatchPageEvent(closeRequestScript);
  return TRUE;
}

void MainWindow::onActiveChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (gtk_window_is_active(self->window_)) {
    self->focusCheck_.clear();
    return;
  }
  if (g_get_monotonic_time() - self->frameOperationAt_ >= frameOperationGraceMicroseconds) {
    self->reportFocusLost();
    return;
  }
  // The window manager holds the pointer for as long as the move or resize
  // lasts; the loss counts only if the window is still inactive after it.
  self->focusChecksReleased_ = 0;
  self->focusCheck_.set(g_timeout_add(focusRecheckMilliseconds, [](gpointer data) -> gboolean {
    auto* self = static_cast<MainWindow*>(data);
    if (gtk_window_is_active(self->window_)) {
      self->focusCheck_.release();
      return G_SOURCE_REMOVE;
    }
    if (self->primaryButtonDown()) {
      self->focusChecksReleased_ = 0;
      return G_SOURCE_CONTINUE;
    }
    if (++self->focusChecksReleased_ < 2) return G_SOURCE_CONTINUE;
    self->focusCheck_.release();
    self->reportFocusLost();
    return G_SOURCE_REMOVE;
  }, self));
}

bool MainWindow::primaryButtonDown() {
  GdkWindow* window = surface();
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!window || !pointer) return false;
  GdkModifierType mask = GdkModifierType(0);
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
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
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  const std::string shown = title && *title ? title : std::string(config::mainWindow.title);
  gtk_window_set_title(self->window_, shown.c_str());
}

void MainWindow::onMaximizedChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->settling_) self->finishSettling();
}

void MainWindow::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Deletes this window object; nothing of it may be touched afterwards.
  auto destroyed = std::move(self->destroyed_);
  if (destroyed) destroyed();
}

void MainWindow::dispatchPageEvent(const char* script) {
  // Not awaited: the outcome, a failure included, does not matter here.
  webkit_web_view_evaluate_javascript(web_.view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MainWindow::runWindowCommand(Caller caller, JsonText args, PendingReply reply) {
  calls_.push_back(WindowCall{std::move(caller), std::move(args), std::move(reply)});
  runQueuedCalls();
}

void MainWindow::runQueuedCalls() {
  // One call at a time, in arrival order; a maximise holds the queue until
  // the window system has carried it out, so its reply shows the new state.
  while (!settling_ && !calls_.empty()) {
    WindowCall call = std::move(calls_.front());
    calls_.pop_front();
    const auto done = performWindowCommand(call.caller, call.args, *this);
    if (!done.ok()) {
      call.reply.send(Result<std::string>::failure(done.error()));
      continue;
    }
    if (done.value() == WindowAction::toggleMaximize) {
      settling_ = std::make_unique<WindowCall>(std::move(call));
      settleTimeout_.set(g_timeout_add(settleMilliseconds, [](gpointer data) {
        auto* self = static_cast<MainWindow*>(data);
        self->settleTimeout_.release();
        self->finishSettling();
        return G_SOURCE_REMOVE;
      }, this));
      return;
    }
    call.reply.send(frameStateReply(*this));
  }
}

void MainWindow::finishSettling() {
  settleTimeout_.clear();
  std::unique_ptr<WindowCall> call = std::move(settling_);
  if (call) call->reply.send(frameStateReply(*this));
  runQueuedCalls();
}

}  // namespace kelvo::gtk
