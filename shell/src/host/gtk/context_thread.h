#pragma once

#include <optional>
#include <string>

#include "lib/context.h"

namespace kelvo::gtk {

// Builds the application context on a thread with a large stack and waits
// for it. On failure returns nothing and sets `error` to the fatal report.
std::optional<AppContext> buildContextOnLargeStack(const AssetTable& assets, std::string& error);

}  // namespace kelvo::gtk
