// PanelPeerIdentity: who is at the other end of an accepted helper connection, as the kernel
// reports it when the peer connected.
//
// The listener reads it from every accepted socket and admits only peers of the helper's own
// user; the server keeps it with each connection.
#pragma once

#include <sys/types.h>

namespace varda::panelkit {

struct PanelPeerIdentity {
  pid_t processIdentifier = 0;
  uid_t effectiveUserIdentifier = 0;

  friend bool operator==(const PanelPeerIdentity&, const PanelPeerIdentity&) = default;
};

}  // namespace varda::panelkit
