// PipeWireDeviceRegistry: the output devices of a PipeWire sound server, followed through its
// registry.
//
// A device is a node whose media class is "Audio/Sink" or "Audio/Duplex" (a node that only records
// is no output), listed in the order the server announced them: its uid is the node's name, its
// name the node's description (else its nickname, else the uid), its id the node's global id, and
// its transport read from the node's properties (transportOf). The system default is the node
// named by the "default.audio.sink" entry of the server's "default" metadata.
//
// connect() reads the first complete list before it returns (waiting at most kFirstReadLimit for
// the server); afterwards the server's events keep it current on the registry's own event thread,
// which calls the observers after each change. When the server goes away the list empties and the
// observers are told; it does not come back with a restarted server (a new registry does).
//
// Thread-safe; see AudioDeviceRegistry.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/AudioOutput/AudioDeviceRegistry.h"

namespace platform {

class PipeWireDeviceRegistry final : public AudioDeviceRegistry {
 public:
  using Properties = std::map<std::string, std::string, std::less<>>;

  static constexpr std::chrono::seconds kFirstReadLimit{2};

  // The server's registry; nothing when no PipeWire server answers (or the client library cannot
  // run: its configuration or modules are not installed).
  static std::shared_ptr<PipeWireDeviceRegistry> connect();
  ~PipeWireDeviceRegistry() override;

  AudioOutputDeviceList devices() const override;

  // How a node with these properties is attached (device.api, device.bus, device.profile.name,
  // api.alsa.path, node.name, node.description, factory.name, node.virtual).
  static AudioDeviceTransport transportOf(const Properties& properties);
  // The node name in a "default.audio.sink" metadata value ({"name": "<node name>"}); none for
  // anything else.
  static std::optional<std::string> defaultSinkName(std::string_view value);

  struct Connection;

 private:
  PipeWireDeviceRegistry();

  std::unique_ptr<Connection> connection_;
};

}  // namespace platform
