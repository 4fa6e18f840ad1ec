// PanelDaemonStatus: the state of the panel's link to its helper, as the panel shows it to the user.
//
// The daemon client publishes one: idle while nothing is connected or starting, starting while a
// start-up runs, connected (with whether the helper holds the Accessibility permission) between a
// handshake and the connection's end, and unavailable, with the message for the user, once a
// start-up gave up. Two statuses are equal when their cases and their payloads are equal.
#pragma once

#include <string>
#include <utility>

namespace orvin2 {

struct PanelDaemonStatus {
  enum class Kind { connected, unavailable, idle, starting };

  Kind kind = Kind::idle;
  // connected only.
  bool axTrusted = false;
  // unavailable only.
  std::string message;

  static PanelDaemonStatus connected(bool axTrusted) { return {Kind::connected, axTrusted, {}}; }
  static PanelDaemonStatus unavailable(std::string message) { return {Kind::unavailable, false, std::move(message)}; }
  static PanelDaemonStatus idle() { return {}; }
  static PanelDaemonStatus starting() { return {Kind::starting, false, {}}; }

  bool isConnected() const { return kind == Kind::connected; }
  bool isUnavailable() const { return kind == Kind::unavailable; }

  friend bool operator==(const PanelDaemonStatus&, const PanelDaemonStatus&) = default;
};

}  // namespace orvin2
