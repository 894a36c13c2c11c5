#pragma once

#include "lib/context.h"
#include "lib/result.h"

namespace kelvo::gtk {

// Builds the application context on a thread with a large stack and waits
// for it. A failure's message is the fatal report.
Result<AppContext> buildContextOnLargeStack(const AssetTable& assets);

}  // namespace kelvo::gtk
