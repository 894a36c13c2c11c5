#pragma once

#include "host/gtk/toolkit.h"

namespace kelvo::probe {

// Test build only: reports page events on standard output, one JSON object
// per line, and evaluates the JSON-wrapped function bodies read from
// standard input in the page, printing each result.
void attach(WebKitWebView* view, WebKitUserContentManager* content);

}  // namespace kelvo::probe
