// The feed's answers as the panel reads them: which records of a list are kept (and in which
// order), how a record is checked and trimmed into a notification, and which envelopes fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"
#include "Platform/Coding/CodingError.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using Delivery = InAppNotification::Delivery;

// Reduces a list to its record numbers in list order, so one ElementsAre checks both which records
// were kept and how they were sorted.
std::vector<std::int64_t> ids(const std::vector<InAppNotification>& notifications) {
  std::vector<std::int64_t> numbers;
  for (const auto& notification : notifications) numbers.push_back(notification.id);
  return numbers;
}

// One record read alone through the list endpoint: none when it is skipped or invalid.
std::optional<InAppNotification> one(const std::string& record) {
  // The record is pasted into the envelope as it stands, so it has to be valid JSON itself: broken
  // text would make the whole envelope fail and `recent` throw instead of giving none.
  const std::vector<InAppNotification> read = InAppNotification::recent(R"({"notifications": [)" + record + "]}");
  // A non-fatal check, because the ASSERT_ macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_LE(read.size(), 1u);
  if (read.empty()) return std::nullopt;
  return read.front();
}

TEST(InAppNotificationWire, EnvelopesThatFailAndThoseThatDoNot) {
  // An empty array is a valid answer with nothing in it, unlike the missing, null or non-array
  // values below.
  EXPECT_TRUE(InAppNotification::recent(R"({"notifications": []})").empty());
  // In turn: the key missing, null, an object where the array belongs, an array at the top level,
  // and text that does not parse.
  for (const char* body : {"{}", R"({"notifications": null})", R"({"notifications": {}})", "[]", "{not json"}) {
    EXPECT_THROW(InAppNotification::recent(body), platform::DecodingError) << body;
  }
  // A null notification says that there is none, while a missing key, checked below, counts as a
  // broken answer.
  EXPECT_EQ(InAppNotification::latest(R"({"notification": null})"), std::nullopt);
  EXPECT_EQ(InAppNotification::latest(R"({"notification": {"id": 4}})"), std::nullopt) << "no delivery: none";
  // Read alone, a record with a field of the wrong type fails the whole answer: an id given as
  // text, a title given as a number. In a list the same mistake costs just that record.
  for (const char* body : {"{}", R"({"notification": {"id": "4"}})",
                           R"({"notification": {"id": 4, "delivery": "bell", "type": "standard", "title": 7}})"}) {
    EXPECT_THROW(InAppNotification::latest(body), platform::DecodingError) << body;
  }
}

TEST(InAppNotificationWire, UnusableElementsAreSkippedAndTheRestSortedNewestFirst) {
  // Five of the ten elements drop out: the one without an id, the bare 5, the null, 9 for its
  // numeric title, and 8 for a width given as text, although a standard record shows no custom
  // page. That leaves 3, 7, 4, 5, 4 to be sorted.
  const auto read = InAppNotification::recent(R"({"notifications": [
    {"delivery": "bell", "type": "standard", "title": "no id"},
    5, null,
    {"id": 3, "delivery": "bell", "type": "standard", "title": "three"},
    {"id": 9, "delivery": "bell", "type": "standard", "title": 12},
    {"id": 8, "delivery": "bell", "type": "standard", "title": "t", "custom": {"width": "wide"}},
    {"id": 7, "delivery": "popup", "type": "standard", "body": "seven"},
    {"id": 4, "delivery": "bell", "type": "standard", "title": "first four"},
    {"id": 5, "delivery": "bell", "type": "standard", "title": "five"},
    {"id": 4, "delivery": "bell", "type": "standard", "title": "second four"}]})");
  EXPECT_THAT(ids(read), ElementsAre(7, 5, 4, 4, 3));
  // Index 2 is the first of the two 4s. An unstable sort could swap them, so the order of equal
  // numbers has to be kept on purpose.
  EXPECT_EQ(read[2].standard()->title, "first four") << "equal numbers keep the answer's order";
  // The list holds pop-ups as well as bell records, and 7 is kept with a body and no title.
  EXPECT_EQ(read[0].delivery, Delivery::popup);
}

TEST(InAppNotificationWire, RecordsWithoutAValidDeliveryTypeOrTextGiveNothing) {
  // Every record here has an id and is valid JSON, with one thing wrong. Words are matched with
  // their case, so "Bell", "Standard" and "HTML" fail, and text made of white space counts as no
  // text.
  for (const char* record : {
           R"({"id": 1, "type": "standard", "title": "t"})",
           R"({"id": 1, "delivery": "Bell", "type": "standard", "title": "t"})",
           R"({"id": 1, "delivery": "bell", "type": "Standard", "title": "t"})",
           R"({"id": 1, "delivery": "bell", "title": "t"})",
           R"({"id": 1, "delivery": "bell", "type": "standard", "title": "   ", "body": "\n"})",
           R"({"id": 1, "delivery": "bell", "type": "custom", "title": "t"})",
           R"({"id": 1, "delivery": "bell", "type": "custom", "custom": {"format": "HTML", "content": "<p>x</p>"}})",
           R"({"id": 1, "delivery": "bell", "type": "custom", "custom": {"content": "x"}})",
           R"({"id": 1, "delivery": "bell", "type": "custom", "custom": {"format": "html", "content": "   "}})",
       }) {
    // An unusable record has to come back as none; an exception would leave the loop and the
    // records after it unchecked.
    EXPECT_EQ(one(record), std::nullopt) << record;
  }
}

TEST(InAppNotificationWire, StandardTextsAreTrimmedAndACallToActionNeedsBothHalves) {
  // `label` and `link` are set together or not at all, since the hasCallToAction check below looks
  // at the label alone.
  struct Case {
    const char* record;
    std::string title, body;
    std::optional<std::string> label, link;
  };
  // A missing title or body reads as an empty string. "Go" without an address, a blank label with
  // a good address, and "Go" with an address containing spaces each lose both halves; the last
  // case keeps both, trimmed.
  const Case cases[] = {
      {R"({"id": 1, "delivery": "bell", "type": "standard", "title": "  Hello  "})", "Hello", "", {}, {}},
      {R"({"id": 1, "delivery": "bell", "type": "standard", "body": "b", "ctaText": "Go", "ctaUrl": ""})", "", "b", {},
       {}},
      {R"({"id": 1, "delivery": "bell", "type": "standard", "body": "b", "ctaText": "  ", "ctaUrl": "https://x.io"})",
       "", "b", {}, {}},
      {R"({"id": 1, "delivery": "bell", "type": "standard", "body": "b", "ctaText": "Go", "ctaUrl": "not a link"})",
       "", "b", {}, {}},
      {R"({"id": 1, "delivery": "bell", "type": "standard", "body": "b", "ctaText": " Read ",
           "ctaUrl": " https://x.io/a "})",
       "", "b", "Read", "https://x.io/a"},
  };
  for (const Case& c : cases) {
    const auto notification = one(c.record);
    // Fatal, because the lines below dereference both: first that the record was kept, then that
    // its content is the standard kind.
    ASSERT_TRUE(notification && notification->standard()) << c.record;
    const auto& standard = *notification->standard();
    EXPECT_EQ(standard.title, c.title) << c.record;
    EXPECT_EQ(standard.body, c.body) << c.record;
    EXPECT_EQ(standard.callToActionTitle, c.label) << c.record;
    EXPECT_EQ(standard.callToActionURL, c.link) << c.record;
    EXPECT_EQ(standard.hasCallToAction(), c.label.has_value()) << c.record;
  }
  // Trimming and pairing happen while a record is read, so a value built by hand can hold an empty
  // label; hasCallToAction asks whether the halves are present, not whether they have text. The
  // extra parentheses keep the commas in the braces from splitting the macro's argument.
  EXPECT_TRUE((InAppNotification::Standard{"t", "", std::string(), std::string("https://x.io")}.hasCallToAction()))
      << "an empty label built directly still counts";
}

TEST(InAppNotificationWire, CustomPagesAreSizedIntoTheirBoundsAndKeepTheirSource) {
  struct Case {
    const char* custom;
    double width, height;
  };
  // Missing sizes become 480 by 360, given ones are held to 320 to 640 wide and 200 to 600 high.
  // So 100 gives 320, 2000 gives 640, a height of 0 gives 200, and 500.5 passes without rounding.
  const Case cases[] = {
      {R"({"format": "html", "content": "x"})", 480, 360},
      {R"({"format": "html", "content": "x", "width": 100, "height": 0})", 320, 200},
      {R"({"format": "html", "content": "x", "width": 2000, "height": 900})", 640, 600},
      {R"({"format": "html", "content": "x", "width": 500.5})", 500.5, 360},
      {R"({"format": "html", "content": "x", "width": -4})", 320, 360},
  };
  for (const Case& c : cases) {
    const auto notification = one(std::string(R"({"id": 2, "delivery": "popup", "type": "custom", "custom": )") +
                                  c.custom + "}");
    ASSERT_TRUE(notification && notification->custom()) << c.custom;
    EXPECT_EQ(notification->custom()->width, c.width) << c.custom;
    EXPECT_EQ(notification->custom()->height, c.height) << c.custom;
  }
  // The blank title becomes none, the body becomes the trimmed summary and the click address is
  // trimmed, but the page's content keeps its leading spaces and line break. The call to action
  // has no place in a custom page.
  const auto page = one(R"({"id": 2, "delivery": "bell", "type": "custom", "title": "   ", "body": " Summary ",
      "ctaText": "ignored", "ctaUrl": "https://ignored.io",
      "custom": {"format": "markdown", "content": "  # Hi\n", "clickUrl": " https://x.io/p "}})");
  ASSERT_TRUE(page && page->custom());
  EXPECT_EQ(*page->custom(), (InAppNotification::Custom{InAppNotification::CustomFormat::markdown, "  # Hi\n", 480, 360,
                                                        "https://x.io/p", std::nullopt, "Summary"}));
  // The space inside the address makes it unusable; unlike blank content, that costs the address
  // and not the record.
  const auto unlinked = one(R"({"id": 2, "delivery": "bell", "type": "custom",
      "custom": {"format": "html", "content": "x", "clickUrl": "two words"}})");
  ASSERT_TRUE(unlinked);
  EXPECT_EQ(unlinked->custom()->clickURL, std::nullopt) << "an unusable click address keeps the page";
}

TEST(InAppNotificationModel, EqualityComparesEveryFieldWhileTheIdentityIsTheNumber) {
  InAppNotification a{4, Delivery::popup, InAppNotification::Custom{}};
  InAppNotification b = a;
  EXPECT_EQ(a, b);
  // The change sits inside the variant's custom page, so the comparison has to reach through the
  // content and not stop at the number.
  std::get<InAppNotification::Custom>(b.content).summary = "changed";
  EXPECT_NE(a, b);
  EXPECT_EQ(a.id, b.id);
}

}  // namespace
}  // namespace orvin2
