#pragma once

#include <filesystem>
#include <string_view>

#include "lib/result.h"

namespace kelvo {

// Where the web engine keeps the IndexedDB databases of the first-party
// origin scheme://host, under the profile's data folder.
std::filesystem::path originDatabaseFolder(const std::filesystem::path& profile, std::string_view scheme,
                                           std::string_view host);

// The GTK 4 host's engine kept each origin's databases in its per-origin
// storage folder (storage/<hash>/<hash>/IndexedDB); this one reads them from
// originDatabaseFolder. Moves the databases of scheme://host there when that
// folder holds none, so a vault made by the earlier build opens unchanged.
// Each database folder is renamed whole, never copied or overwritten, and no
// other origin's data is touched. Returns how many databases moved; run it
// before the engine's processes start.
Result<int> adoptOriginDatabases(const std::filesystem::path& profile, std::string_view scheme,
                                 std::string_view host);

}  // namespace kelvo
