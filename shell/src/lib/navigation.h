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

// The main frame's document changes only when the shell loads the page
// (start, lock, recovery): a link or text dropped on the view, or the page
// itself, cannot reload it behind the lock procedure's back. A blob of the
// application origin still passes, to become a download.
class PageLoads {
 public:
  // The shell is about to load the application page.
  void expect() { pending_ = true; }
  // Whether a navigation of the main frame to `url` may go ahead.
  bool admit(std::string_view url);

 private:
  bool pending_ = false;
};

}  // namespace kelvo
