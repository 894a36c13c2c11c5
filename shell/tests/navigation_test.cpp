/*
 * Tables for three decisions: which URLs the web view may navigate to and which count as the
 * application's, when a load of the page is admitted, and which caller may use which command. The
 * test bodies are short loops or comparisons, and the rules stand in the rows. PageLoads is the
 * one subject with state, so its cases are sequences of steps, while the other checks judge a
 * single URL or caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/navigation.h"
#include "lib/permissions.h"

namespace kelvo {
namespace {

// The flags are separate because they differ in practice: a script under the origin is not
// navigable, and a blob URL is navigable without counting as the origin. In these rows a URL is
// navigable when it is the page itself or a blob of the application origin.
struct UrlCase {
  const char* url;
  bool navigable;
  bool applicationOrigin;
  bool applicationPage;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UrlCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class UrlTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlTable, FilterAndOriginCheck) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(allowNavigation(c.url), c.navigable) << c.url;
  EXPECT_EQ(isApplicationOrigin(c.url), c.applicationOrigin) << c.url;
  EXPECT_EQ(isApplicationPage(c.url), c.applicationPage) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlTable,
    ::testing::Values(
        // the page itself, however it is reloaded or linked within
        UrlCase{"kelvo://localhost/index.html", true, true, true},
        UrlCase{"kelvo://localhost/index.html?x=1#y", true, true, true},
        UrlCase{"kelvo://localhost/index.html#entry", true, true, true},
        // the origin's other resources load into the page but never become the document
        UrlCase{"kelvo://localhost/assets/index-BtRZ5UrL.js", false, true, false},
        UrlCase{"kelvo://localhost/assets/index-H-8MDuUm.css", false, true, false},
        UrlCase{"kelvo://localhost/missing", false, true, false},
        UrlCase{"kelvo://localhost/", false, true, false},
        UrlCase{"kelvo://localhost", false, true, false},
        UrlCase{"kelvo://localhost/INDEX.html", false, true, false},
        UrlCase{"kelvo://localhost/%69ndex.html", false, true, false},
        // written forms of other origins that also reach this machine
        UrlCase{"kelvo://localhost:8080/index.html", false, false, false},
        UrlCase{"kelvo://localhost:/index.html", false, false, false},
        UrlCase{"kelvo://user@localhost/index.html", false, false, false},
        UrlCase{"http://kelvo.localhost/index.html", false, false, false},
        UrlCase{"https://kelvo.localhost:8443/index.html", false, false, false},
        UrlCase{"https://KELVO.localhost/", false, false, false},
        UrlCase{"https://user@kelvo.localhost/", false, false, false},
        UrlCase{"asset://localhost/index.html", false, false, false},
        UrlCase{"http://asset.localhost/file.png", false, false, false},
        UrlCase{"http://ipc.localhost/kelvo_window", false, false, false},
        // blob URLs of the application origin only: the backup download
        UrlCase{"blob:kelvo://localhost/8f0e0c5e-3a51-4f55-9a3b-1f3b5d2c0a11", true, false, false},
        UrlCase{"blob:http://kelvo.localhost/8f0e0c5e", false, false, false},
        UrlCase{"blob:https://kelvo.localhost/8f0e0c5e", false, false, false},
        UrlCase{"blob:kelvo://localhost:8080/8f0e0c5e", false, false, false},
        UrlCase{"blob:asset://localhost/8f0e0c5e", false, false, false},
        UrlCase{"blob:https://example.com/8f0e0c5e", false, false, false},
        UrlCase{"blob:kelvo://localhost.evil/8f0e0c5e", false, false, false},
        // other hosts of the application scheme, look-alikes and tricks
        UrlCase{"kelvo://example.com/index.html", false, false, false},
        UrlCase{"kelvo://LOCALHOST/index.html", false, false, false},
        UrlCase{"kelvo://localhost.example.com/index.html", false, false, false},
        UrlCase{"kelvo://evil@localhost.example.com/index.html", false, false, false},
        UrlCase{"KELVO://localhost/index.html", true, true, true},
        UrlCase{"https://kelvo.localhost.example.com/", false, false, false},
        UrlCase{"https://evil.kelvo.localhost/", false, false, false},
        UrlCase{"https://example.com/?kelvo.localhost", false, false, false},
        UrlCase{"https://kelvo.localhost@example.com/", false, false, false},
        UrlCase{"https://example.com\\@kelvo.localhost/", false, false, false},
        UrlCase{"ftp://kelvo.localhost/", false, false, false},
        UrlCase{"kelvo:localhost/index.html", false, false, false},
        UrlCase{"kelvo:///index.html", false, false, false},
        // the remote web, local files and everything else
        UrlCase{"https://example.com/", false, false, false},
        UrlCase{"http://localhost/", false, false, false},
        UrlCase{"file:///etc/passwd", false, false, false},
        UrlCase{"about:blank", false, false, false},
        UrlCase{"data:text/html,hi", false, false, false},
        UrlCase{"javascript:alert(1)", false, false, false},
        UrlCase{"", false, false, false}));

// Each step: the shell expects a load (url nullptr), or the main frame asks to navigate to url.
struct LoadStep {
  const char* url;
  // Read just for steps that have a url; in {nullptr, false} the false has no effect.
  bool admitted;
};

struct LoadCase {
  const char* name;
  std::vector<LoadStep> steps;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class PageLoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PageLoadTable, OnlyTheShellLoadsThePage) {
  // One object serves the whole case, so what an earlier step expected or used up carries over to
  // the later ones.
  PageLoads loads;
  int step = 0;
  for (const LoadStep& s : GetParam().steps) {
    // Counts the expecting steps as well, so the number in a failure message is the position in
    // the row, starting at 1.
    ++step;
    if (!s.url) {
      loads.expect();
      continue;
    }
    EXPECT_EQ(loads.admit(s.url), s.admitted) << "step " << step << ": " << s.url;
  }
}

constexpr const char* page = "kelvo://localhost/index.html";
constexpr const char* blob = "blob:kelvo://localhost/8f0e0c5e-3a51-4f55-9a3b-1f3b5d2c0a11";

// An admitted page uses up the expectation: after one expect, the first page passes and the second
// is refused. A refused URL does not use it up, so in the foreign page case the page still passes
// at step 4. Blobs pass with or without an expectation and leave it in place, which is why the
// page is admitted after the second blob.
INSTANTIATE_TEST_SUITE_P(
    Loads, PageLoadTable,
    ::testing::Values(
        LoadCase{"the shell's own load, once", {{nullptr, false}, {page, true}, {page, false}}},
        LoadCase{"a dropped link to the page without a load of the shell's", {{page, false}}},
        LoadCase{"a dropped link with a query or fragment", {{"kelvo://localhost/index.html?notice=x#y", false}}},
        LoadCase{"a notice on the shell's load", {{nullptr, false}, {"kelvo://localhost/index.html?notice=stopped", true}}},
        LoadCase{"a foreign page is refused even while a load is expected",
                 {{nullptr, false}, {"https://example.com/", false}, {"file:///etc/passwd", false}, {page, true}}},
        LoadCase{"the backup download is a blob navigation, any time", {{blob, true}, {nullptr, false}, {blob, true}, {page, true}}},
        LoadCase{"another origin's blob", {{"blob:https://example.com/8f0e0c5e", false}}}));

struct CallerCase {
  const char* label;
  const char* url;  // nullptr: the URL could not be read
  bool allowed;
};

// The null check is needed because streaming a null const char* is undefined.
void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.label << ' ' << (c.url ? c.url : "(unreadable)"); }

class CapabilityTable : public ::testing::TestWithParam<CallerCase> {};

TEST_P(CapabilityTable, GrantsBothCommandsToTheLocalMainWindowOnly) {
  const CallerCase& c = GetParam();
  // A null url becomes an empty optional, since a std::string must not be built from a null
  // pointer.
  Caller caller{c.label, c.url ? std::optional<std::string>(c.url) : std::nullopt};
  EXPECT_EQ(capabilityAllows(caller, windowCommandName), c.allowed);
  EXPECT_EQ(capabilityAllows(caller, clipboardCommandName), c.allowed);
  // Holds for the allowed caller too, so a grant covers named commands and not whatever the main
  // window asks for.
  EXPECT_FALSE(capabilityAllows(caller, "kelvo_other"));
}

// Label and URL must both fit: "Main" fails on case, and "settings" fails despite the right page.
// The blob URL is refused here although navigating to such a URL is admitted, so being navigable
// gives no right to call commands. A caller whose URL could not be read is refused as well.
INSTANTIATE_TEST_SUITE_P(Callers, CapabilityTable,
                         ::testing::Values(CallerCase{"main", "kelvo://localhost/index.html", true},
                                           CallerCase{"main", "http://kelvo.localhost/", false},
                                           CallerCase{"main", "https://kelvo.localhost:5173/index.html", false},
                                           CallerCase{"main", "kelvo://localhost:8080/index.html", false},
                                           CallerCase{"Main", "kelvo://localhost/index.html", false},
                                           CallerCase{"settings", "kelvo://localhost/index.html", false},
                                           CallerCase{"main", "https://example.com/", false},
                                           CallerCase{"main", "asset://localhost/", false},
                                           CallerCase{"main", "blob:kelvo://localhost/1", false},
                                           CallerCase{"main", nullptr, false}));

}  // namespace
}  // namespace kelvo
