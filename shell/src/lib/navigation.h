#pragma once

#include <string_view>

namespace kelvo {

// Whether the main web view may navigate to `url`: the application page, or
// a blob of its origin (the backup download).
bool allowNavigation(std::string_view url);

// Whether `url` is of the one origin this shell serves, kelvo://localhost,
// written exactly so: no port, no credentials, no other scheme or host form.
bool isApplicationOrigin(std::string_view url);

// Whether `url` is the application's page itself, the only document the main
// frame may hold.
bool isApplicationPage(std::string_view url);

}  // namespace kelvo
