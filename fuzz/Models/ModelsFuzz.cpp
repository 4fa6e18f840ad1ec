// Fuzz target "decode any record": any document, read as any record of the shared models library.
//
// The first input byte picks the record (kModelRecords, modulo its size), the second the format
// (even: JSON, odd: binary property list), the rest is the document. A document must either be
// refused with a DecodingError or decode; a record that decodes must encode in the same format, and
// that encoding must decode as the record again and encode to the very same bytes: a record read
// from a stored settings document or a socket body is written back unchanged from then on. Nothing
// may crash or throw anything else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "fuzz/Models/ModelRecordTable.h"

namespace {

using orvin2::fuzzing::DocumentFormat;
using orvin2::fuzzing::ModelRecord;
using platform::Value;

[[noreturn]] void fail(const ModelRecord& record, const char* what, std::string_view detail) {
  std::fprintf(stderr, "ModelsFuzz: %.*s: %s\n%.*s\n", static_cast<int>(record.name.size()), record.name.data(), what,
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::optional<Value> read(std::span<const std::uint8_t> bytes, DocumentFormat format) {
  try {
    if (format == DocumentFormat::json) {
      return platform::JsonCoding::read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return platform::BinaryPropertyList::decode(bytes);
  } catch (const platform::DecodingError&) {
    return std::nullopt;
  }
}

std::string write(const ModelRecord& record, const Value& value, DocumentFormat format) {
  try {
    if (format == DocumentFormat::json) return platform::JsonCoding::write(value);
    const platform::Data bytes = platform::BinaryPropertyList::encode(value);
    return std::string(bytes.begin(), bytes.end());
  } catch (const platform::EncodingError& error) {
    fail(record, "a decoded record does not encode in the format it was read from", error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ModelRecord& record = orvin2::fuzzing::kModelRecords[data[0] % orvin2::fuzzing::kModelRecordCount];
  const DocumentFormat format = data[1] % 2 == 0 ? DocumentFormat::json : DocumentFormat::propertyList;

  const std::optional<Value> document = read(std::span<const std::uint8_t>(data + 2, size - 2), format);
  if (!document) return 0;
  const std::optional<Value> first = record.reencode(*document);
  if (!first) return 0;

  const std::string written = write(record, *first, format);
  const std::optional<Value> reread =
      read(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()), format);
  if (!reread) fail(record, "the encoded record is not a readable document", written);
  std::optional<Value> second;
  try {
    second = record.reencode(*reread);
  } catch (...) {
    fail(record, "the encoded record throws when read again", written);
  }
  if (!second) fail(record, "the encoded record does not decode again", written);
  if (write(record, *second, format) != written) fail(record, "the second encoding differs from the first", written);
  return 0;
}
