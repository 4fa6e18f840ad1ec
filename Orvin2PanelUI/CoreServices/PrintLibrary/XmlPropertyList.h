// XmlPropertyList: reads a property list written in the XML form into the value tree, for files
// that other tools wrote; the panel itself writes only the binary form (BinaryPropertyList).
//
// Integers become signed values (libplist keeps negative ones as their 64-bit pattern), dates keep
// their seconds since 2001, keys keep document order, a string or key with a NUL byte in it (no XML
// may hold one, another tool's file can) ends there. Nesting deeper than 512 levels is refused.
// Pure; any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/Value.h"

namespace orvin2 {

class XmlPropertyList final {
 public:
  XmlPropertyList() = delete;

  // Whether `bytes` look like an XML property list (after white space and a byte-order mark).
  static bool looksLikeXml(std::string_view bytes);
  // The value the XML property list holds. Throws DecodingError (dataCorrupted) when `bytes` are not
  // one, or hold a kind the value tree has no place for (a UID).
  static platform::Value decode(std::string_view bytes);
};

}  // namespace orvin2
