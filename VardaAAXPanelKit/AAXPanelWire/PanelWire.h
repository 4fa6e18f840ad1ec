// PanelWire: the constants both ends of the panel channel share, and dotted build versions.
//
// The handshake magic, the protocol version written in every frame header and every hello, the
// kit version a panel announces and the payload ceiling enforced by the frame encoder, the
// reassembler and the codec. Helper builds are dotted version texts ("0.8.0"): the handshake checks
// that they parse, the panel compares the helper's build with the first build that understands a
// request, and the helper picks the newest of its feature builds.
//
// Constants and pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varda::panelkit {

class PanelWire final {
 public:
  PanelWire() = delete;

  // The first field of every hello; any other value refuses the handshake.
  static constexpr std::string_view helloMagic = "AXP1";
  // Written in every frame header and every hello.
  static constexpr std::uint16_t protocolVersion = 1;
  // Sent by the panel in its hello; the helper only checks that it parses as a build.
  static constexpr std::string_view kitVersion = "0.1.0";
  // The largest payload one frame may carry (32 MiB).
  static constexpr std::uint32_t maxPayloadLength = 33'554'432;

  // The components of a build version, or nullopt when `text` is not one. A build is one or more
  // pieces separated by full stops, each piece one or more ASCII digits whose decimal value fits in
  // 64 bits (leading zeros allowed); empty pieces ("1..2", "1.", the empty text) are refused.
  static std::optional<std::vector<std::uint64_t>> parseBuild(std::string_view text);

  // Whether `build` is the same as or later than `minimum`, comparing component by component with
  // missing components counting as 0 ("1.2" equals "1.2.0", "1.10" is later than "1.9"). False
  // when either text is not a build version, even when both are the same text.
  static bool buildIsAtLeast(std::string_view build, std::string_view minimum);
};

}  // namespace varda::panelkit
