// NotificationPage: the page text of a custom notification: an HTML source as it came, or a
// Markdown source rendered as GitHub-flavoured Markdown (tables, struck text, task lists,
// typographic punctuation; raw HTML in the source is left out) inside the panel's page template
// and style sheet.
//
// Also the rules of the web view that shows such a page: the script it runs in the page, the
// messages that script posts back, which navigations it lets through and its zoom.
//
// Used by the notification store for the page views. Pure; callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"

namespace orvin2::NotificationPage {

// The HTML fragment of `markdown`.
std::string renderMarkdown(std::string_view markdown);

// The whole page: the template around renderMarkdown(source), or an HTML source verbatim.
std::string html(const InAppNotification::Custom& custom);

// The name under which the page script posts: window.webkit.messageHandlers.<name>.postMessage.
inline constexpr std::string_view kMessageHandlerName = "orvinNotification";

// The script run in the page once its document has been parsed. It posts {"kind": "height",
// "value": n} (the body's height with its margins, rounded up) at once, on "load" and whenever the
// body's size changes; on a `clickable` page it shows the pointer cursor everywhere and posts
// {"kind": "click"} for every click that is not on a link with an address.
std::string pageScript(bool clickable);

// One message of the page script: a height report (value above 0) or a click.
struct PageMessage {
  enum class Kind { height, click };
  Kind kind = Kind::height;
  double value = 0;
  friend bool operator==(const PageMessage&, const PageMessage&) = default;
};
// The message in `json` (the body the page posted, as JSON text); none for anything else: not an
// object, no text "kind", another kind, a height without a number above 0.
std::optional<PageMessage> readPageMessage(std::string_view json);

// What becomes of a navigation the page (or the view's own load) asks for.
struct NavigationDecision {
  bool allow = false;
  // Hand the address to the page's owner (who decides whether to open it).
  bool handOut = false;
  friend bool operator==(const NavigationDecision&, const NavigationDecision&) = default;
};
// `url` as the engine reports it. Let through: no address, an "about" address, and the view's own
// load of the page text (`ownLoad`: the first main-frame navigation after loading, which the engine
// makes to a "data" address). Everything else is cancelled, a link the user activated
// (`linkActivated`) handed out as well; a form, a script, a frame, a reload never are.
NavigationDecision decideNavigation(std::string_view url, bool linkActivated, bool ownLoad);

// The web view's zoom for a fitted zoom: the engine stops at 0.25 (below it a zoom is ignored).
inline constexpr double kMinimumPageZoom = 0.25;
double pageZoom(double zoom);

}  // namespace orvin2::NotificationPage
