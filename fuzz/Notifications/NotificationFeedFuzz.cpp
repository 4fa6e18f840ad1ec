// Fuzz target of the in-app notifications' readers: the feed's two answers, the Markdown of a
// custom page, the messages the page's script posts back and the page's navigation rules.
//
// The first byte picks the reader (modulo 5), the rest is its input:
//   0, 1  the list answer ({"notifications": [...]}) and the latest answer ({"notification": ...}):
//         each reads or ends in the feed's one error, DecodingError; what it reads keeps the
//         promises of InAppNotification (a list by falling id, text to show, a page of bounded
//         size), and every custom page it holds is made into the page text it would show;
//   2     Markdown from anywhere, rendered as a page: the fragment sits in the page, and neither
//         holds a script element or a script address (raw HTML and such links are left out);
//   3     a message the page posts: a click, or a height that is a finite number above 0;
//   4     an address the page's web view is asked to go to (the first byte's higher bits say
//         whether the user activated a link and whether it is the view's own load): only an empty
//         address, an "about" address or the own load of a "data" address goes through, and only
//         a link is ever handed out.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"
#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"
#include "Platform/Coding/CodingError.h"

namespace {

using orvin2::InAppNotification;
namespace page = orvin2::NotificationPage;

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "NotificationFeedFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower;
}

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// What the page may never hold, whatever the Markdown says.
void checkRendered(std::string_view fragment, std::string_view whole) {
  if (whole.find(fragment) == std::string_view::npos) fail("the page does not hold its fragment", fragment);
  const std::string lower = lowered(fragment);
  for (const std::string_view banned : {"<script", "<iframe", "href=\"javascript:", "src=\"javascript:"}) {
    if (lower.find(banned) != std::string::npos) fail("the rendered Markdown holds what it must leave out", fragment);
  }
}

void checkNotification(const InAppNotification& notification) {
  if (const InAppNotification::Standard* standard = notification.standard()) {
    if (standard->title.empty() && standard->body.empty()) fail("a standard notification with nothing to show");
    if (standard->callToActionTitle.has_value() != standard->callToActionURL.has_value()) {
      fail("a call to action with a label or an address alone");
    }
    if (standard->callToActionURL && standard->callToActionURL->empty()) fail("an empty call-to-action address");
    return;
  }
  const InAppNotification::Custom* custom = notification.custom();
  if (custom == nullptr) fail("a notification with no content");
  if (isBlank(custom->source)) fail("a custom page with a blank source");
  if (!(custom->width >= InAppNotification::kMinWidth && custom->width <= InAppNotification::kMaxWidth) ||
      !(custom->height >= InAppNotification::kMinHeight && custom->height <= InAppNotification::kMaxHeight)) {
    fail("a custom page outside the size bounds");
  }
  if (custom->clickURL && custom->clickURL->empty()) fail("an empty click address");
  const std::string whole = page::html(*custom);
  if (custom->format == InAppNotification::CustomFormat::html) {
    if (whole != custom->source) fail("an HTML page that is not its source");
  } else {
    checkRendered(page::renderMarkdown(custom->source), whole);
  }
}

void readList(std::string_view body) {
  std::vector<InAppNotification> list;
  try {
    list = InAppNotification::recent(body);
  } catch (const platform::DecodingError&) {
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0 && list[i - 1].id < list[i].id) fail("the list is not by falling id");
    checkNotification(list[i]);
  }
}

void readLatest(std::string_view body) {
  std::optional<InAppNotification> latest;
  try {
    latest = InAppNotification::latest(body);
  } catch (const platform::DecodingError&) {
    return;
  }
  if (latest) checkNotification(*latest);
}

void readMarkdown(std::string_view markdown) {
  InAppNotification::Custom custom;
  custom.format = InAppNotification::CustomFormat::markdown;
  custom.source = std::string(markdown);
  checkRendered(page::renderMarkdown(markdown), page::html(custom));
}

void readMessage(std::string_view json) {
  const std::optional<page::PageMessage> message = page::readPageMessage(json);
  if (!message) return;
  if (message->kind == page::PageMessage::Kind::click) {
    if (message->value != 0) fail("a click with a value");
  } else if (!std::isfinite(message->value) || message->value <= 0) {
    fail("a height that is not a finite number above 0", json);
  }
}

void decideNavigation(std::string_view url, std::uint8_t flags) {
  const bool linkActivated = (flags & 0x20) != 0;
  const bool ownLoad = (flags & 0x40) != 0;
  const page::NavigationDecision decision = page::decideNavigation(url, linkActivated, ownLoad);
  const std::string lower = lowered(url);
  const bool mayPass = url.empty() || lower.starts_with("about:") || (ownLoad && lower.starts_with("data:"));
  if (decision.allow && !mayPass) fail("a navigation let through", url);
  if (decision.handOut && (decision.allow || !linkActivated)) fail("an address handed out that is no cancelled link", url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: readList(input); break;
    case 1: readLatest(input); break;
    case 2: readMarkdown(input); break;
    case 3: readMessage(input); break;
    default: decideNavigation(input, data[0]); break;
  }
  return 0;
}
