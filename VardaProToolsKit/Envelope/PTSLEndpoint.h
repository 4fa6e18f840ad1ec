// PTSLEndpoint: where Pro Tools' scripting service listens. Composition roots, the stand-in and
// tests may move the port with the environment variable PTSL_PORT (see portFromEnvironment).
#pragma once

#include <cstdint>
#include <string_view>

namespace varda::protools::PTSLEndpoint {

inline constexpr std::string_view host = "127.0.0.1";
inline constexpr std::uint16_t port = 31416;

// PTSL_PORT when it holds a port number from 1 to 65535 (decimal digits only), else `port`.
std::uint16_t portFromEnvironment();

}  // namespace varda::protools::PTSLEndpoint
