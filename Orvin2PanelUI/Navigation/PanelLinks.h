// PanelLinks: which outside links the panel hands to the system's browser. Links reach the panel
// from its notification feed and its update check, both fetched from our servers; the panel opens
// only web pages over https, so a link with another scheme (a local file, an application's own
// scheme, plain http) is never handed to the system to open, whatever the feed says.
//
// Used by the notification bell and pop-ups and by the update notice and item. Stateless; callable
// from any thread.
#pragma once

#include <functional>
#include <string_view>

namespace orvin2::PanelLinks {

// True for an absolute https address with a host: "https://" (the scheme in any case) followed by
// a host (not at once by "/", "?" or "#"), with no spaces or control characters anywhere.
bool opensInBrowser(std::string_view link);

// Hands `link` to `openInBrowser` when opensInBrowser(link), and returns whether it did; a refused
// link is logged (category "general") and nothing is opened.
bool open(std::string_view link, const std::function<void(std::string_view)>& openInBrowser);

// The pages of our own web application (the password reset page, the web sign-in page) open as
// well when that application is a local stand-in: opensInBrowser(link), or `link` lies on the
// origin of `webApplication` (its scheme, host and port) and that origin is plain http on a
// loopback host ("127.0.0.1", "localhost", "[::1]"). No other http address ever opens.
bool opensInBrowser(std::string_view link, std::string_view webApplication);
bool open(std::string_view link, std::string_view webApplication,
          const std::function<void(std::string_view)>& openInBrowser);

}  // namespace orvin2::PanelLinks
