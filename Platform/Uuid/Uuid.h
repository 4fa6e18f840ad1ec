// Uuid: a 128-bit universally unique identifier, as records, sessions and requests of the system
// are identified by.
//
// New identifiers are random (version 4). The text form is the canonical 8-4-4-4-12 hexadecimal
// form in upper case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), which is how every stored document
// and wire message of the system writes them; parsing accepts either case. A Uuid is a plain value:
// copyable, comparable (byte-wise, so the order is stable but means nothing), hashable.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil identifier, all zero. New identifiers come from random(), never from here, so a Uuid
  // member of a record does not draw randomness every time the record is made.
  constexpr Uuid() = default;
  // The identifier with exactly these bytes, in text order.
  explicit constexpr Uuid(const Bytes& bytes) : bytes_(bytes) {}

  // A fresh random (version 4, RFC 4122 variant) identifier from the system's random source.
  static Uuid random();

  // The identifier written as `text` in the canonical form: 36 characters, hexadecimal digits of
  // either case grouped 8-4-4-4-12 by hyphens. Anything else (braces, a "urn:uuid:" prefix, missing
  // hyphens, surrounding spaces) gives nothing.
  static std::optional<Uuid> parse(std::string_view text);

  const Bytes& bytes() const { return bytes_; }
  // The canonical upper-case text form.
  std::string text() const;
  bool isNil() const { return *this == Uuid(); }

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

// Writes the canonical text form (lets test frameworks print identifiers readably).
std::ostream& operator<<(std::ostream& stream, const Uuid& uuid);

}  // namespace platform

template <>
struct std::hash<platform::Uuid> {
  std::size_t operator()(const platform::Uuid& uuid) const noexcept;
};
