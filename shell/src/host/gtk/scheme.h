#pragma once

#include "host/gtk/toolkit.h"

#include "lib/context.h"

namespace kelvo::gtk {

// Serves the embedded files under the application scheme, as a secure,
// CORS-enabled scheme. `context` must outlive `web_context`.
void registerApplicationScheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace kelvo::gtk
