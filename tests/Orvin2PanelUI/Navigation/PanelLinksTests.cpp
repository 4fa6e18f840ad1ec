// The outside links the panel opens: https addresses only, whatever the feed or the update check
// hands it; a refused link is logged and never reaches the system.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/PanelLinks.h"
#include "Platform/Logging/LogCapture.h"

namespace orvin2 {
namespace {

TEST(PanelLinks, OnlyHttpsAddressesWithAHostOpen) {
  struct Row {
    std::string link;
    bool opens;
  };
  const std::vector<Row> table{
      {"https://varda.co/orvin/releases/2.4.1", true},
      {"HTTPS://varda.co/", true},
      {"https://varda.co/notes?id=7#top", true},
      {"http://varda.co/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"orvin2://open?session=x", false},
      {"https:varda.co", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://?q=1", false},
      {"", false},
      {" https://varda.co/", false},
      {"https://varda.co/a b", false},
      {std::string("https://varda.co/\n"), false},
      {"//varda.co/", false},
  };
  for (const Row& row : table) EXPECT_EQ(PanelLinks::opensInBrowser(row.link), row.opens) << '"' << row.link << '"';
}

TEST(PanelLinks, ARefusedLinkIsLoggedAndNeverOpened) {
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  std::vector<std::string> opened;
  const auto browser = [&](std::string_view link) { opened.emplace_back(link); };

  EXPECT_FALSE(PanelLinks::open("file:///Applications/Calculator.app", browser));
  EXPECT_TRUE(PanelLinks::open("https://varda.co/update", browser));
  EXPECT_THAT(opened, testing::ElementsAre("https://varda.co/update"));
  EXPECT_THAT(log.messages(), testing::ElementsAre(testing::HasSubstr("not an https address")));
}

TEST(PanelLinks, TheLocalWebApplicationsOwnPagesOpenOverHttpAndNothingElseDoes) {
  struct Row {
    std::string link;
    std::string webApplication;
    bool opens;
  };
  const std::vector<Row> table{
      {"http://127.0.0.1:8123/reset-password", "http://127.0.0.1:8123", true},
      {"http://127.0.0.1:8123/login?port=5&state=x", "http://127.0.0.1:8123/", true},
      {"http://localhost:8123", "http://localhost:8123", true},
      {"http://[::1]:8123/reset-password", "http://[::1]:8123", true},
      {"https://varda.co/reset-password", "http://127.0.0.1:8123", true},
      // Another port, or a host that only begins like the origin's.
      {"http://127.0.0.1:8124/reset-password", "http://127.0.0.1:8123", false},
      {"http://127.0.0.1:81234/reset-password", "http://127.0.0.1:8123", false},
      {"http://127.0.0.1:8123@evil.example/", "http://127.0.0.1:8123", false},
      // A web application elsewhere opens over https only.
      {"http://app.varda.co/reset-password", "http://app.varda.co", false},
      {"http://127.0.0.1:8123/reset-password", "https://127.0.0.1:8123", false},
      {"http://127.0.0.1:8123/a b", "http://127.0.0.1:8123", false},
      {"file:///etc/passwd", "http://127.0.0.1:8123", false},
      {"http://127.0.0.1:8123/", "", false},
  };
  for (const Row& row : table) {
    EXPECT_EQ(PanelLinks::opensInBrowser(row.link, row.webApplication), row.opens)
        << '"' << row.link << "\" on \"" << row.webApplication << '"';
  }
}

}  // namespace
}  // namespace orvin2
