// The page text of a custom notification: Markdown rendered with the web application's
// extensions inside the page template, raw HTML left out; an HTML page as it came. The web view's
// rules: which messages of the page script count, which navigations pass, where the zoom stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"

namespace orvin2 {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(NotificationPage, MarkdownIsRenderedWithTablesStruckTextTaskListsAndTypographicPunctuation) {
  // One text holds each extension once, so a single render also shows that they work side by side.
  const std::string fragment = NotificationPage::renderMarkdown(
      "# New \"things\" -- now...\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n~~old~~\n\n- [x] done\n- [ ] open\n\n"
      "<script>alert(1)</script>\n\n[site](https://x.io)\n");
  // Straight quotes turn into a curly pair, two hyphens into an en dash and three dots into one
  // ellipsis character. The exact tag also shows that the heading carries no attributes.
  EXPECT_THAT(fragment, HasSubstr("<h1>New \u201cthings\u201d \u2013 now\u2026</h1>"));
  EXPECT_THAT(fragment, HasSubstr("<table>"));
  EXPECT_THAT(fragment, HasSubstr("<del>old</del>"));
  // Matches the attribute alone, which leaves the rest of the checkbox tag free to differ between
  // the ticked and the open item.
  EXPECT_THAT(fragment, HasSubstr("type=\"checkbox\""));
  EXPECT_THAT(fragment, HasSubstr("<a href=\"https://x.io\">site</a>"));
  // Raw HTML inside Markdown must not reach the page as a tag; what becomes of the text between
  // the tags is not checked.
  EXPECT_THAT(fragment, Not(HasSubstr("<script>")));
}

TEST(NotificationPage, MarkdownSitsInTheTemplateWhileHtmlStaysVerbatim) {
  InAppNotification::Custom custom;
  // The format is left at its default, which is Markdown; the first half of the test relies on
  // that.
  custom.source = "Hello";
  const std::string page = NotificationPage::html(custom);
  // The doctype has to come first, as browsers otherwise fall back to quirks mode, and the charset
  // is needed for the typographic characters to read correctly.
  EXPECT_THAT(page, StartsWith("<!doctype html>\n<html><head><meta charset=\"utf-8\"><style>:root { color-scheme"));
  EXPECT_THAT(page, HasSubstr("a { color: #FF5F2E; text-decoration: none; }"));
  // The rendered fragment goes between the body tags unchanged, its closing line break included.
  EXPECT_THAT(page, HasSubstr("</style></head>\n<body><p>Hello</p>\n</body></html>"));
  custom.format = InAppNotification::CustomFormat::html;
  custom.source = "  <p style=\"color:red\">x</p>\n";
  // Compared whole, not by a part: an HTML page gets no template, and its leading spaces and last
  // line break stay.
  EXPECT_EQ(NotificationPage::html(custom), custom.source);
}

TEST(NotificationPage, OnlyWellFormedHeightsAboveZeroAndClicksAreTakenFromThePage) {
  using Kind = NotificationPage::PageMessage::Kind;
  struct Case {
    const char* body;
    std::optional<NotificationPage::PageMessage> message;
  };
  // A height counts if it is a number above zero. A click needs nothing but its kind, and a value
  // sent with it is ignored and read as 0. An unknown, non-text or missing kind, a message that is
  // no object, and JSON cut off half way give none.
  const Case cases[] = {
      {R"({"kind":"height","value":412})", NotificationPage::PageMessage{Kind::height, 412}},
      {R"({"kind":"height","value":12.5})", NotificationPage::PageMessage{Kind::height, 12.5}},
      {R"({"kind":"click"})", NotificationPage::PageMessage{Kind::click, 0}},
      {R"({"kind":"click","value":"x"})", NotificationPage::PageMessage{Kind::click, 0}},
      {R"({"kind":"height","value":0})", std::nullopt},
      {R"({"kind":"height","value":-3})", std::nullopt},
      {R"({"kind":"height","value":"300"})", std::nullopt},
      {R"({"kind":"height"})", std::nullopt},
      {R"({"kind":"scroll","value":3})", std::nullopt},
      {R"({"kind":7})", std::nullopt},
      {R"({"value":3})", std::nullopt},
      {R"(["height",3])", std::nullopt},
      {R"("click")", std::nullopt},
      {R"({"kind":"height","value":)", std::nullopt},
  };
  for (const Case& each : cases) {
    // The page script's messages are outside input, so a malformed one has to give none; an
    // exception would end the loop.
    EXPECT_EQ(NotificationPage::readPageMessage(each.body), each.message) << each.body;
  }
}

TEST(NotificationPage, OnlyThePageItselfLoadsAndOnlyActivatedLinksAreHandedOut) {
  struct Case {
    const char* url;
    bool linkActivated;
    bool ownLoad;
    NotificationPage::NavigationDecision decision;
  };
  // The three outcomes: load in the view, cancel but hand the address out, or cancel and do
  // nothing. The default-built decision is the last one.
  const NotificationPage::NavigationDecision allow{.allow = true};
  const NotificationPage::NavigationDecision handOut{.allow = false, .handOut = true};
  const NotificationPage::NavigationDecision cancel{};
  // Empty and `about:` addresses load whatever the flags say, the scheme's case aside. A `data:`
  // address loads when it is the view's own load. Other addresses are not loaded even then: an
  // activated link is handed out, anything else is cancelled. The scheme is not judged here, so a
  // `file:` link is handed out too.
  const Case cases[] = {
      {"", false, false, allow},
      {"about:blank", false, false, allow},
      {"ABOUT:srcdoc", true, false, allow},
      {"data:text/html;charset=UTF-8,%3Cp%3E", false, true, allow},
      // A page's own link or script to a data address is no load of the page.
      {"data:text/html,%3Cp%3E", true, false, handOut},
      {"data:text/html,%3Cp%3E", false, false, cancel},
      {"https://orvin.example/notes", true, false, handOut},
      {"https://orvin.example/notes", true, true, handOut},
      {"file:///etc/passwd", true, false, handOut},
      {"https://orvin.example/form", false, false, cancel},
      {"https://orvin.example/frame", false, true, cancel},
      {"no-scheme-here", true, false, handOut},
      {"no-scheme-here", false, false, cancel},
      {":broken", false, true, cancel},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(NotificationPage::decideNavigation(each.url, each.linkActivated, each.ownLoad), each.decision)
        << each.url << " link " << each.linkActivated << " own " << each.ownLoad;
  }
}

TEST(NotificationPage, TheZoomStopsAtAQuarter) {
  EXPECT_EQ(NotificationPage::pageZoom(1), 1);
  // Exact equality holds because a zoom between a quarter and 1 is returned unchanged, with no
  // arithmetic on it.
  EXPECT_EQ(NotificationPage::pageZoom(300.0 / 360), 300.0 / 360);
  EXPECT_EQ(NotificationPage::pageZoom(0.25), 0.25);
  EXPECT_EQ(NotificationPage::pageZoom(0.1), 0.25);
  EXPECT_EQ(NotificationPage::pageZoom(0), 0.25);
  // NaN compares false with every number, so a lower bound alone would not settle it; it becomes
  // 1, the unzoomed page.
  EXPECT_EQ(NotificationPage::pageZoom(std::nan("")), 1);
}

}  // namespace
}  // namespace orvin2
