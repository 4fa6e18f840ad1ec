// PanelDaemonConfiguration: the daemon server's offer and limits, fixed when the server is built.
//
// The helper's entry builds it from constants and hands it to the server. Its limits are checked
// at construction: a limit below 1 is a programming error and stops the process at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"

namespace varda::panelkit {

class PanelDaemonRouter;

class PanelDaemonConfiguration {
 public:
  // The server has no tick: it waits for its sockets. This is its one timed wait: after an accept
  // failed for a reason other than a refused peer (the process out of descriptors, say), the
  // listening socket stays readable, so the server leaves it alone this long before accepting again.
  static constexpr std::chrono::milliseconds kIdlePollInterval{5};
  // How long a connection may stay open without a hello before the server closes it. A panel says
  // hello as soon as it has connected, so only a peer that never will is closed by it; the margin
  // covers a panel whose process is slowed down (a busy machine, a sanitizer build), which must
  // never lose its connection for being slow.
  static constexpr std::chrono::milliseconds kHelloTimeout{10000};

  // Stores the values as given. Aborts the process when maximumInFlightRequests,
  // maximumQueuedBytes or maximumConnections is below 1.
  PanelDaemonConfiguration(PanelCapabilities capabilities, std::int64_t maximumInFlightRequests,
                           std::int64_t maximumQueuedBytes, std::string daemonBuild,
                           std::int64_t maximumConnections);

  // What the helper offers in the handshake, before the router is taken into account.
  const PanelCapabilities& capabilities() const { return capabilities_; }
  // Requests running at once, over the whole server.
  std::int64_t maximumInFlightRequests() const { return maximumInFlightRequests_; }
  // Unsent output allowed per connection, in bytes.
  std::int64_t maximumQueuedBytes() const { return maximumQueuedBytes_; }
  // The helper's build, sent in every handshake answer.
  const std::string& daemonBuild() const { return daemonBuild_; }
  // Panels admitted at once. Connections still waiting for their hello are counted apart, up to
  // the same number: when one more arrives, the oldest of them that has already been read is
  // closed to make room, so peers that never say hello cannot keep a panel out.
  std::int64_t maximumConnections() const { return maximumConnections_; }
  std::chrono::milliseconds idlePollInterval() const { return idlePollInterval_; }
  std::chrono::milliseconds helloTimeout() const { return helloTimeout_; }

  // The capabilities offered in every handshake with `router`: capabilities() with state
  // subscription added when the router publishes state and taken away when it does not, so
  // the helper never offers state that nobody publishes.
  PanelCapabilities advertisedCapabilities(const PanelDaemonRouter& router) const;

  friend bool operator==(const PanelDaemonConfiguration&, const PanelDaemonConfiguration&) = default;

 private:
  PanelCapabilities capabilities_;
  std::int64_t maximumInFlightRequests_;
  std::int64_t maximumQueuedBytes_;
  std::string daemonBuild_;
  std::int64_t maximumConnections_;
  std::chrono::milliseconds idlePollInterval_ = kIdlePollInterval;
  std::chrono::milliseconds helloTimeout_ = kHelloTimeout;
};

}  // namespace varda::panelkit
