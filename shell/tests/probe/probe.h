#pragma once

#include "host/gtk/toolkit.h"

namespace kelvo::probe {

// Test build only: reports page events on standard output, one JSON object
// per line, and evaluates the JSON-wrapped function bodies read from
// standard input in the page, printing each result; {"alternate": uri} puts
// an error page for `uri` in the main frame, as a failed load would.
void attach(WebKitWebView* view, WebKitUserContentManager* content);

}  // namespace kelvo::probe
