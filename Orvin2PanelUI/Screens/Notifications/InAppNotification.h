// InAppNotification: one in-app notification as the panel holds it after reading the web
// application's feed: what the bell lists, what may pop up over the panel and what the content
// views draw. A plain value, identified by `id` (higher is newer) and compared field by field.
//
// The feed's two answers are read here: recent() the list endpoint's {"notifications": [...]},
// latest() the older endpoint's {"notification": {...} | null}. A list element that is not a
// record of the wire form (null, not an object, no integer "id", a value of the wrong JSON type,
// also inside "custom") is skipped; a record that decodes but is incomplete (unknown delivery or
// type, nothing to show, a blank page) gives no notification. Only the envelope can fail an
// answer, with platform::DecodingError; under "notification" an undecodable record fails too.
//
// Used by the notification service and store. Plain values and pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {
class Dictionary;
}

namespace orvin2 {

struct InAppNotification {
  enum class Delivery { bell, popup };
  enum class CustomFormat { html, markdown };

  // A page's design size: its default, and the bounds the wire's values are brought into.
  static constexpr double kDefaultWidth = 480;
  static constexpr double kDefaultHeight = 360;
  static constexpr double kMinWidth = 320;
  static constexpr double kMaxWidth = 640;
  static constexpr double kMinHeight = 200;
  static constexpr double kMaxHeight = 600;

  // A text notification the panel lays out itself.
  struct Standard {
    std::string title;  // may be empty when body is not
    std::string body;
    std::optional<std::string> callToActionTitle;
    std::optional<std::string> callToActionURL;

    // Both the label and the address are present (an empty label still counts).
    bool hasCallToAction() const { return callToActionTitle.has_value() && callToActionURL.has_value(); }
    friend bool operator==(const Standard&, const Standard&) = default;
  };

  // A page the web application wrote, shown at its design size (320-640 by 200-600 from the wire).
  struct Custom {
    CustomFormat format = CustomFormat::markdown;
    std::string source;  // exactly as received, white space at its ends included
    double width = kDefaultWidth;
    double height = kDefaultHeight;
    std::optional<std::string> clickURL;
    std::optional<std::string> title;
    std::optional<std::string> summary;

    friend bool operator==(const Custom&, const Custom&) = default;
  };

  using Content = std::variant<Standard, Custom>;

  std::int64_t id = 0;
  Delivery delivery = Delivery::bell;
  Content content;

  const Standard* standard() const { return std::get_if<Standard>(&content); }
  const Custom* custom() const { return std::get_if<Custom>(&content); }
  // The title a list row shows: the standard title, or the custom one (empty when absent).
  std::string listTitle() const;

  // The list endpoint's answer: the valid notifications, highest id first (equal ids keep their
  // order; duplicates are kept, nothing is capped).
  static std::vector<InAppNotification> recent(std::string_view body);
  // The latest-notification endpoint's answer: its notification, or none.
  static std::optional<InAppNotification> latest(std::string_view body);
  // One wire record (a JSON object): none when it is incomplete. Throws DecodingError when a
  // value has the wrong JSON type or "id" is missing.
  static std::optional<InAppNotification> fromWire(const platform::Dictionary& record);

  friend bool operator==(const InAppNotification&, const InAppNotification&) = default;
};

std::string_view rawValue(InAppNotification::Delivery delivery);
std::string_view rawValue(InAppNotification::CustomFormat format);

}  // namespace orvin2
