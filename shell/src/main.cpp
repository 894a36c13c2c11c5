/*
 * Hands the program's own path and the embedded assets to the GTK application, whose result
 * becomes the exit status.
 */
#include "host/gtk/application.h"

int main(int, char** argv) {
  return kelvo::gtk::runApplication(argv[0], kelvo::embeddedAssets());
}
