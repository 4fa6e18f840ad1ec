/*
 * Fetches the notifications with one or two blocking GETs and hands back either a list or an error
 * value. recent() drives it: it asks the list endpoint through get(), decodes the body, and turns
 * to the older endpoint when the first answers 404. The members stay as constructed, so a 404 is
 * not remembered and the next call starts with the list endpoint again.
 */
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationsService.h"

#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/CodingError.h"

namespace orvin2 {

namespace {

using Kind = InAppNotificationsError::Kind;

constexpr std::string_view kNotTheContract = "notifications: 200 with a body that is not the contract";

// Numbers 7 and 5 give "7 5"; an empty list gives an empty text, logged as "[]".
std::string idList(const std::vector<InAppNotification>& notifications) {
  std::string ids;
  for (const InAppNotification& notification : notifications) {
    if (!ids.empty()) ids += ' ';
    ids += std::to_string(notification.id);
  }
  return ids;
}

}  // namespace

InAppNotificationsService::InAppNotificationsService(platform::HttpClient& http, std::string baseAddress,
                                                     std::optional<std::string> path,
                                                     std::optional<std::string> fallbackPath)
    : http_(http),
      baseAddress_(std::move(baseAddress)),
      path_(std::move(path)),
      fallbackPath_(std::move(fallbackPath)) {}

std::variant<std::string, InAppNotificationsError> InAppNotificationsService::get(
    const std::string& path, const std::optional<std::string>& accessToken, std::stop_token stop) const {
  WebApplicationGet get{.subject = "notifications", .baseAddress = baseAddress_, .path = path, .timeout = kTimeout};
  if (accessToken) get.headers.emplace_back("Authorization", "Bearer " + *accessToken);
  return get.send(http_, std::move(stop));
}

InAppNotificationsService::Result InAppNotificationsService::recent(const std::optional<std::string>& accessToken,
                                                                    std::stop_token stop) const {
  // An empty list is a success, not a failure.
  if (!path_) return std::vector<InAppNotification>{};
  auto listed = get(*path_, accessToken, stop);
  if (const std::string* body = std::get_if<std::string>(&listed)) {
    std::vector<InAppNotification> notifications;
    try {
      notifications = InAppNotification::recent(*body);
    } catch (const platform::DecodingError&) {
      Log::network().error("{}", kNotTheContract);
      return InAppNotificationsError{Kind::malformed};
    }
    Log::network().notice("notifications: {} online [{}]", notifications.size(), idList(notifications));
    return notifications;
  }
  const InAppNotificationsError failure = std::get<InAppNotificationsError>(listed);
  // Kind and status are compared together: refused with 500, or unreachable, returns at once,
  // while refused with 404 goes on if a fallback is configured.
  if (failure != InAppNotificationsError{Kind::refused, 404} || !fallbackPath_) return failure;
  Log::network().notice("notifications: no list endpoint yet, asking for the latest one");
  auto latest = get(*fallbackPath_, accessToken, std::move(stop));
  // A 404 from the fallback is returned as a failure; there is no third request.
  if (const auto* fallbackFailure = std::get_if<InAppNotificationsError>(&latest)) return *fallbackFailure;
  std::optional<InAppNotification> notification;
  try {
    notification = InAppNotification::latest(std::get<std::string>(latest));
  } catch (const platform::DecodingError&) {
    Log::network().error("{}", kNotTheContract);
    return InAppNotificationsError{Kind::malformed};
  }
  std::vector<InAppNotification> notifications;
  // Having no latest notification is a success with an empty list, so the store does not treat it
  // as a failure and keep the old one.
  if (notification) notifications.push_back(std::move(*notification));
  return notifications;
}

}  // namespace orvin2
