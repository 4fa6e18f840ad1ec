// XML property list bytes from anywhere: reading them either gives a value or throws DecodingError;
// anything else (another exception, a crash, a leak) is a fault. A value read writes as a binary
// property list that reads back to the same bytes, and the print library's tolerant reader takes it
// (a value that is no dictionary is its one refusal).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "Orvin2PanelUI/CoreServices/PrintLibrary/XmlPropertyList.h"
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)orvin2::XmlPropertyList::looksLikeXml(bytes);
  platform::Value value;
  try {
    value = orvin2::XmlPropertyList::decode(bytes);
  } catch (const platform::DecodingError&) {
    return 0;
  }
  platform::Data written;
  try {
    written = platform::BinaryPropertyList::encode(value);
  } catch (const platform::EncodingError&) {
    return 0;  // a text that is not UTF-8 is refused by the writer, cleanly
  }
  const platform::Value reread = platform::BinaryPropertyList::decode(std::span<const std::uint8_t>(written));
  if (platform::BinaryPropertyList::encode(reread) != written) std::abort();
  try {
    (void)orvin2::PrintLibrarySnapshot::decodeTolerantly(value);
  } catch (const platform::DecodingError&) {
    if (value.kind() == platform::Value::Kind::dictionary) std::abort();
  }
  return 0;
}
