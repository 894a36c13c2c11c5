#pragma once

#include <memory>

namespace kelvo::gtk {

// The native dialogs the shell has open on the page's behalf (file chooser,
// save dialog, a failure message). Switching to one of them is not leaving
// the application, so the main window's focus loss is not reported meanwhile.
class PageDialogs {
 public:
  // Held for as long as one dialog is open; it may outlive the window.
  class Hold {
   public:
    explicit Hold(std::shared_ptr<int> open) : open_(std::move(open)) { ++*open_; }
    ~Hold() { --*open_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    std::shared_ptr<int> open_;
  };

  std::unique_ptr<Hold> hold() { return std::make_unique<Hold>(open_); }
  bool anyOpen() const { return *open_ > 0; }

 private:
  std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace kelvo::gtk
