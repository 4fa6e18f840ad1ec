// InAppNotificationsService: asks the web application for the panel's notifications
// ("<base><path>", GET, "Accept: application/json", 12 s) and classifies the answer: the
// notifications, newest first, on 200 with a body of the contract, else refused (any other
// status), malformed (200 with another body) or unreachable (no answer). A list endpoint that
// answers 404 is not there yet: the older latest-notification endpoint is asked instead, when one
// is configured. Each outcome writes one line beginning "notifications: " to the "network" log.
// No retries, no cache, no state between calls: throttling belongs to the store.
//
// recent() blocks its thread for at most two time-outs; the store runs it off the GUI thread.
// Safe to call from several threads at once; the HTTP client must outlive the service.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Orvin2PanelUI/CoreServices/WebApplication/WebApplicationGet.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"

namespace orvin2 {

using InAppNotificationsError = WebApplicationError;

class InAppNotificationsService {
 public:
  using Result = std::variant<std::vector<InAppNotification>, InAppNotificationsError>;

  static constexpr std::string_view kPath = "/api/app/notifications?product=orvin&surface=panel&limit=10";
  static constexpr std::string_view kFallbackPath = "/api/app/notifications/latest?product=orvin&surface=panel";
  static constexpr std::chrono::milliseconds kTimeout{12000};

  // `path` none: nothing is ever asked and every call answers no notifications.
  InAppNotificationsService(platform::HttpClient& http, std::string baseAddress,
                            std::optional<std::string> path = std::string(kPath),
                            std::optional<std::string> fallbackPath = std::string(kFallbackPath));

  // `accessToken`, when given, goes out as "Authorization: Bearer <token>"; the panel gives none.
  Result recent(const std::optional<std::string>& accessToken = std::nullopt, std::stop_token stop = {}) const;

 private:
  // The body of a 200 answer to `path`, or the failure.
  std::variant<std::string, InAppNotificationsError> get(const std::string& path,
                                                         const std::optional<std::string>& accessToken,
                                                         std::stop_token stop) const;

  platform::HttpClient& http_;
  const std::string baseAddress_;
  const std::optional<std::string> path_;
  const std::optional<std::string> fallbackPath_;
};

}  // namespace orvin2
