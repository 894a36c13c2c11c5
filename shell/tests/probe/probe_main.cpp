#include "host/gtk/application.h"
#include "probe.h"

int main(int, char** argv) {
  kelvo::gtk::HostHooks hooks;
  hooks.webViewCreated = kelvo::probe::attach;
  // Scenarios run two processes on one profile on purpose.
  hooks.singleInstance = false;
  return kelvo::gtk::runApplication(argv[0], kelvo::embeddedAssets(), hooks);
}
