#pragma once

#include "host/gtk/toolkit.h"

#include "host/gtk/gobject.h"
#include "lib/context.h"
#include "lib/result.h"

namespace kelvo::gtk {

struct WebViewParts {
  // Owns the persistent profile and reports downloads.
  Ref<WebKitWebContext> webContext;
  Ref<WebKitUserContentManager> content;
  // Sunk at creation; the window's container holds a reference of its own.
  Ref<WebKitWebView> view;
};

// A web view on the application's persistent profile, serving the embedded
// files, with the command bridge and the title bar injected into every
// document of the top frame. Nothing is loaded yet.
Result<WebViewParts> createWebView(const AppContext& context);

// The navigation filter's decision for one decide-policy call; `loads` is
// the window's PageLoads.
gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer loads);

// Drops the menu items that would open windows, navigate or download.
gboolean pruneContextMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer data);

// Allows the clipboard to the application's own page only; denies the rest.
gboolean decidePermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data);

}  // namespace kelvo::gtk
