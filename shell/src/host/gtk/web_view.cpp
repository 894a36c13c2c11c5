/*
 * Builds the web view with all it depends on, and holds the signal handlers that limit what the
 * view may do. Creation prepares the profile folders first, then the web context with the
 * application scheme, then the content manager with its scripts, and the view last, since it is
 * constructed from the others. The handlers, connected by the main window, decide navigations,
 * context menus and permission requests; each runs its judgement under a guard and falls back to
 * refusing.
 */
#include "host/gtk/web_view.h"

#include <string>

#include "host/gtk/callback_guard.h"
#include "host/gtk/engine.h"
#include "host/gtk/scheme.h"
#include "host/gtk/bridge_script.h"
#include "lib/config.h"
#include "lib/navigation.h"
#include "lib/private_folder.h"
#include "lib/profile.h"

namespace kelvo::gtk {
namespace {

// The result is a copy, made before the path built by GLib is freed on return.
std::string profileDirectory(const char* base) {
  g_autofree gchar* path = g_build_filename(base, std::string(config::identifier).c_str(), nullptr);
  return path;
}

// Injected into the top frame only, before the document's own scripts run. A null world means the
// page's own script world; a named one keeps the script's variables out of the page's sight. An
// empty source adds nothing.
void addScript(WebKitUserContentManager* content, const std::string& source, const char* world) {
  if (source.empty()) return;
  g_autoptr(WebKitUserScript) script =
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
}

}  // namespace

// The order matters: a failure at any step returns before a view exists, and the parts made so far
// are released with `parts`.
Result<WebViewParts> createWebView(const AppContext& context) {
  using R = Result<WebViewParts>;
  WebViewParts parts;
  const std::string data = profileDirectory(g_get_user_data_dir());
  const std::string cache = profileDirectory(g_get_user_cache_dir());
  // Both folders are dealt with before the engine is given their paths and can write to them.
  for (const std::string& folder : {data, cache}) {
    const auto made = makePrivateFolder(folder);
    if (!made.ok()) return R::failure(ErrorCode::host, "the profile could not be made private: " + made.error().message);
  }
  // A vault made by the GTK 4 host sits where this engine version does not
  // look; starting on an empty store instead would invite a second vault.
  const auto adopted = adoptOriginDatabases(data, config::applicationScheme, config::localHost);
  if (!adopted.ok()) {
    return R::failure(ErrorCode::host, "the stored vault could not be moved into place: " + adopted.error().message);
  }
  // Made only after the databases were moved, so the engine opens its storage with them already in
  // place.
  auto profile = adopt(webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                       "base-cache-directory", cache.c_str(), nullptr));
  parts.webContext = adopt(webkit_web_context_new_with_website_data_manager(profile.get()));
  configureWebContext(parts.webContext.get());
  // Before the view exists, so that its first load already finds the scheme.
  registerApplicationScheme(parts.webContext.get(), context);

  parts.content = adopt(webkit_user_content_manager_new());
  const std::string world(bridgeWorldName);
  const std::string handler(bridgeHandlerName);
  // Registered for the bridge's world alone: scripts in the page's world do not see this handler
  // and have to go through the relay.
  webkit_user_content_manager_register_script_message_handler_with_reply(parts.content.get(), handler.c_str(),
                                                                          world.c_str());
  // The relay and the page's half of the bridge run in different worlds and are built from the
  // same channel value; they must be given the same one to find each other.
  addScript(parts.content.get(), bridgeRelayScript(context.bridgeChannel), world.c_str());
  addScript(parts.content.get(), bridgePageScript(context.bridgeChannel), nullptr);
  addScript(parts.content.get(), context.titlebarScript, nullptr);

  auto settings = engineSettings();
  // The context and the content manager can be set only during construction, so they are passed
  // here rather than by setters afterwards.
  auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW,
                            "web-context", parts.webContext.get(),
                            "user-content-manager", parts.content.get(),
                            "settings", settings.get(),
                            nullptr);
  if (!view) return R::failure(ErrorCode::host, "the web view could not be created");
  // A new widget starts with a floating reference, which is taken over here.
  parts.view = sink(WEBKIT_WEB_VIEW(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(releaseFreedMemory), nullptr);
  return R::success(std::move(parts));
}

namespace {

// TRUE means the decision was made here; FALSE leaves it to WebKit's default handling.
gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, PageLoads& loads) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // These are the loads on which the main window calls expect() before it loads the page. A
      // missing address is refused.
      if (uri && loads.admit(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Subresources and frames are not judged at this stage.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (uri && isApplicationPage(uri)) return FALSE;
      // Nothing but the page may become the document: a blob is saved, never shown.
      if (uri && allowNavigation(uri)) {
        webkit_policy_decision_download(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void prune(WebKitContextMenu* menu) {
  // Items that would open windows, navigate or fetch; editing items stay.
  static constexpr WebKitContextMenuAction refused[] = {
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
  };
  // Iterates over a copy, because removing an entry changes the menu's own list and would break
  // the walk.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(entry);
    for (WebKitContextMenuAction no : refused) {
      if (action == no) {
        webkit_context_menu_remove(menu, entry);
        // The entry may be gone after its removal, so it is not looked at again.
        break;
      }
    }
  }
  // Frees the copied list only; the entries belong to the menu.
  g_list_free(items);
}

}  // namespace

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer loads) {
  // Stays TRUE when the judgement fails, so WebKit does not apply its default after the refusal
  // below.
  gboolean handled = TRUE;
  // What could not be judged is refused.
  if (!guarded("the navigation filter", [&] { handled = decide(decision, type, *static_cast<PageLoads*>(loads)); })) {
    webkit_policy_decision_ignore(decision);
  }
  return handled;
}

gboolean pruneContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  // A menu not pruned is not shown.
  return guarded("the context menu", gboolean(TRUE), [&] {
    prune(menu);
    return gboolean(FALSE);
  });
}

gboolean decidePermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // The address of the view's document, null before anything was loaded, in which case the request
  // is denied.
  const char* uri = webkit_web_view_get_uri(view);
  // The fallback is false, so a check that fails denies as well. Requests of other kinds, such as
  // for the camera or location, are denied even to the application's own page.
  const bool allowed = guarded("the permission check", false, [&] {
    return WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) && uri && isApplicationOrigin(uri);
  });
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace kelvo::gtk
