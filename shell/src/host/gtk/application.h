#pragma once

#include "host/gtk/toolkit.h"

#include <functional>

#include "lib/assets.h"

namespace kelvo::gtk {

struct HostHooks {
  // Runs once the main web view exists, before it loads the page.
  std::function<void(WebKitWebView*, WebKitUserContentManager*)> webViewCreated;
  // A second start presents the running window and exits. Test builds that
  // run several processes on one profile on purpose turn this off.
  bool singleInstance = true;
};

// Builds and runs the application; returns the process exit status.
int runApplication(const char* argv0, const AssetTable& assets, const HostHooks& hooks = {});

}  // namespace kelvo::gtk
