#pragma once

// The host's toolkit pairing, named in this one place: GTK 3 with WebKit2GTK
// 4.1. WebKitGTK 6.0 on GTK 4 joins the page's accessibility tree to the
// window's only through GTK's AT-SPI socket (GTK 4.14), which current stable
// distributions lack, so there a screen reader finds an empty web view. The
// logic in lib/ and window/ knows no toolkit; a GTK 4 host can come back
// beside this one once GTK 4.14 is the floor.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// Command replies and page evaluation with JSC values arrived in 2.40.
static_assert(GTK_CHECK_VERSION(3, 24, 0), "the host needs GTK 3.24");
static_assert(WEBKIT_CHECK_VERSION(2, 40, 0), "the host needs WebKit2GTK 2.40 (API 4.1)");
