/*
 * Lets an environment variable override the default port, ignoring unusable values.
 */
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace varda::protools::PTSLEndpoint {

std::uint16_t portFromEnvironment() {
  const char* text = std::getenv("PTSL_PORT");
  if (text == nullptr) return port;
  const std::string_view value(text);
  unsigned parsed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  // The range is checked before narrowing to 16 bits; otherwise 65537 would wrap to 1. Trailing
  // characters, as in "31416x", also give the default.
  if (error != std::errc() || end != value.data() + value.size() || value.empty() || parsed == 0 || parsed > 65535) {
    return port;
  }
  return static_cast<std::uint16_t>(parsed);
}

}  // namespace varda::protools::PTSLEndpoint
