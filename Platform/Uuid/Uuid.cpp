/*
 * Makes, reads, writes and hashes 16-byte identifiers. The bytes are held in text order, so
 * parsing and formatting are plain left-to-right walks that must agree on where the hyphens fall:
 * one counts characters, the other bytes. Random bytes come from libuuid.
 */
#include "Platform/Uuid/Uuid.h"

#include <uuid/uuid.h>

#include <cstring>
#include <ostream>

namespace platform {

namespace {

constexpr std::size_t kTextLength = 36;
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Each position counts the hyphens before it: 8, then 8+1+4 = 13, 18 and 23.
bool isHyphenPosition(std::size_t index) {
  return index == 8 || index == 13 || index == 18 || index == 23;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Uuid Uuid::random() {
  uuid_t raw;
  uuid_generate_random(raw);
  Bytes bytes;
  static_assert(sizeof(raw) == bytes.size());
  // Fills the whole array, which is left uninitialised above; the assertion ties the two sizes
  // together.
  std::memcpy(bytes.data(), raw, bytes.size());
  return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = hexDigitValue(text[i]);
    if (value < 0) return std::nullopt;
    // Even digits fill the high half of a byte, odd ones the low half: "E6" gives 14 << 4 = 224,
    // then 224 | 6 = 230. With the length fixed at 36 and four places taken by hyphens, 32 digits
    // remain, so the index stops at 15. Version and variant bits are not checked, so the nil text
    // parses too.
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
  return Uuid(bytes);
}

std::string Uuid::text() const {
  std::string text;
  text.reserve(kTextLength);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Indexes count bytes here, two digits each: byte 4 follows digit 8, where the first hyphen
    // belongs.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kUpperHexDigits[bytes_[i] >> 4]);
    text.push_back(kUpperHexDigits[bytes_[i] & 0x0F]);
  }
  return text;
}

std::ostream& operator<<(std::ostream& stream, const Uuid& uuid) { return stream << uuid.text(); }

}  // namespace platform

std::size_t std::hash<platform::Uuid>::operator()(const platform::Uuid& uuid) const noexcept {
  // Random identifiers are uniformly distributed already; folding the two halves keeps every bit.
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::memcpy(&high, uuid.bytes().data(), sizeof high);
  std::memcpy(&low, uuid.bytes().data() + sizeof high, sizeof low);
  // The multiplier is odd, so multiplying modulo 2^64 loses nothing of the low half. With a bare
  // XOR, any identifier with two equal halves would hash to 0.
  return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ull));
}
