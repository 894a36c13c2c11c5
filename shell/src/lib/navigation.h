#pragma once

#include <string_view>

namespace kelvo {

// Whether the main web view may navigate to `url`.
bool allowNavigation(std::string_view url);

// Whether `url` belongs to the application's own origin (in any written form).
bool isApplicationOrigin(std::string_view url);

}  // namespace kelvo
