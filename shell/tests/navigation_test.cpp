#include <gtest/gtest.h>

#include <string>

#include "lib/navigation.h"
#include "lib/permissions.h"

namespace kelvo {
namespace {

struct UrlCase {
  const char* url;
  bool navigable;
  bool applicationOrigin;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class UrlTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlTable, FilterAndOriginCheck) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(allowNavigation(c.url), c.navigable) << c.url;
  EXPECT_EQ(isApplicationOrigin(c.url), c.applicationOrigin) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlTable,
    ::testing::Values(
        // the application origin in its three forms, any port or path
        UrlCase{"kelvo://localhost/index.html", true, true},
        UrlCase{"kelvo://localhost:8080/index.html", true, true},
        UrlCase{"kelvo://localhost", true, true},
        UrlCase{"http://kelvo.localhost/", true, true},
        UrlCase{"https://kelvo.localhost/index.html?x=1#y", true, true},
        UrlCase{"https://KELVO.localhost/", true, true},
        // the asset scheme navigates but is not the application
        UrlCase{"asset://localhost/file.png", true, false},
        UrlCase{"http://asset.localhost/file.png", true, false},
        UrlCase{"https://asset.localhost/", true, false},
        // blob URLs of the application origin only
        UrlCase{"blob:kelvo://localhost/8f0e0c5e-3a51-4f55-9a3b-1f3b5d2c0a11", true, false},
        UrlCase{"blob:http://kelvo.localhost/8f0e0c5e", true, false},
        UrlCase{"blob:https://kelvo.localhost/8f0e0c5e", true, false},
        UrlCase{"blob:asset://localhost/8f0e0c5e", false, false},
        UrlCase{"blob:http://asset.localhost/8f0e0c5e", false, false},
        UrlCase{"blob:https://example.com/8f0e0c5e", false, false},
        UrlCase{"blob:kelvo://localhost.evil/8f0e0c5e", false, false},
        // other hosts of the application scheme, look-alikes and tricks
        UrlCase{"kelvo://example.com/index.html", false, false},
        UrlCase{"kelvo://LOCALHOST/index.html", false, false},
        UrlCase{"kelvo://localhost.example.com/", false, false},
        UrlCase{"https://kelvo.localhost.example.com/", false, false},
        UrlCase{"https://evil.kelvo.localhost/", false, false},
        UrlCase{"https://example.com/?kelvo.localhost", false, false},
        UrlCase{"https://kelvo.localhost@example.com/", false, false},
        UrlCase{"https://example.com\\@kelvo.localhost/", false, false},
        UrlCase{"https://user@kelvo.localhost/", true, true},
        UrlCase{"ftp://kelvo.localhost/", false, false},
        UrlCase{"kelvo:localhost/index.html", false, false},
        // the remote web, local files and everything else
        UrlCase{"https://example.com/", false, false},
        UrlCase{"http://localhost/", false, false},
        UrlCase{"file:///etc/passwd", false, false},
        UrlCase{"about:blank", false, false},
        UrlCase{"data:text/html,hi", false, false},
        UrlCase{"javascript:alert(1)", false, false},
        UrlCase{"", false, false}));

struct CallerCase {
  const char* label;
  const char* url;  // nullptr: the URL could not be read
  bool allowed;
};

void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.label << ' ' << (c.url ? c.url : "(unreadable)"); }

class CapabilityTable : public ::testing::TestWithParam<CallerCase> {};

TEST_P(CapabilityTable, GrantsBothCommandsToTheLocalMainWindowOnly) {
  const CallerCase& c = GetParam();
  Caller caller{c.label, c.url ? std::optional<std::string>(c.url) : std::nullopt};
  EXPECT_EQ(capabilityAllows(caller, windowCommandName), c.allowed);
  EXPECT_EQ(capabilityAllows(caller, clipboardCommandName), c.allowed);
  EXPECT_FALSE(capabilityAllows(caller, "kelvo_other"));
}

INSTANTIATE_TEST_SUITE_P(Callers, CapabilityTable,
                         ::testing::Values(CallerCase{"main", "kelvo://localhost/index.html", true},
                                           CallerCase{"main", "http://kelvo.localhost/", true},
                                           CallerCase{"Main", "kelvo://localhost/index.html", false},
                                           CallerCase{"settings", "kelvo://localhost/index.html", false},
                                           CallerCase{"main", "https://example.com/", false},
                                           CallerCase{"main", "asset://localhost/", false},
                                           CallerCase{"main", "blob:kelvo://localhost/1", false},
                                           CallerCase{"main", nullptr, false}));

}  // namespace
}  // namespace kelvo
