// NotificationPage: the page text of a custom notification: an HTML source as it came, or a
// Markdown source rendered as GitHub-flavoured Markdown (tables, struck text, task lists,
// typographic punctuation; raw HTML in the source is left out) inside the panel's page template
// and style sheet.
//
// Used by the notification store for the page views. Pure; callable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"

namespace orvin2::NotificationPage {

// The HTML fragment of `markdown`.
std::string renderMarkdown(std::string_view markdown);

// The whole page: the template around renderMarkdown(source), or an HTML source verbatim.
std::string html(const InAppNotification::Custom& custom);

}  // namespace orvin2::NotificationPage
