// The page text of a custom notification: Markdown rendered with the web application's
// extensions inside the page template, raw HTML left out; an HTML page as it came.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"

namespace orvin2 {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(NotificationPage, MarkdownIsRenderedWithTablesStruckTextTaskListsAndTypographicPunctuation) {
  const std::string fragment = NotificationPage::renderMarkdown(
      "# New \"things\" -- now...\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n~~old~~\n\n- [x] done\n- [ ] open\n\n"
      "<script>alert(1)</script>\n\n[site](https://x.io)\n");
  EXPECT_THAT(fragment, HasSubstr("<h1>New \u201cthings\u201d \u2013 now\u2026</h1>"));
  EXPECT_THAT(fragment, HasSubstr("<table>"));
  EXPECT_THAT(fragment, HasSubstr("<del>old</del>"));
  EXPECT_THAT(fragment, HasSubstr("type=\"checkbox\""));
  EXPECT_THAT(fragment, HasSubstr("<a href=\"https://x.io\">site</a>"));
  EXPECT_THAT(fragment, Not(HasSubstr("<script>")));
}

TEST(NotificationPage, MarkdownSitsInTheTemplateWhileHtmlStaysVerbatim) {
  InAppNotification::Custom custom;
  custom.source = "Hello";
  const std::string page = NotificationPage::html(custom);
  EXPECT_THAT(page, StartsWith("<!doctype html>\n<html><head><meta charset=\"utf-8\"><style>:root { color-scheme"));
  EXPECT_THAT(page, HasSubstr("a { color: #FF5F2E; text-decoration: none; }"));
  EXPECT_THAT(page, HasSubstr("</style></head>\n<body><p>Hello</p>\n</body></html>"));
  custom.format = InAppNotification::CustomFormat::html;
  custom.source = "  <p style=\"color:red\">x</p>\n";
  EXPECT_EQ(NotificationPage::html(custom), custom.source);
}

}  // namespace
}  // namespace orvin2
