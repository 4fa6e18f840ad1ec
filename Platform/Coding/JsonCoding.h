// JsonCoding: the JSON adapter of the value tree, turning a Value into UTF-8 JSON text and back.
//
// Every JSON document of the system (settings, stored records, messages) is written and read here.
// The writer's output is fixed byte for byte, because stored documents and golden fixtures are
// compared as bytes:
//   - compact form has no whitespace at all; the pretty form puts one member or element per line,
//     indents by two spaces and writes members as `"key" : value`; empty containers are `{}`/`[]`;
//   - strings escape `"`, `\`, `/` (unless turned off) and control characters (\b \f \n \r \t, the
//     rest as \u00xx); everything else, non-ASCII included, is written as raw UTF-8;
//   - integers are written exactly; a double is written with the fewest digits that read back to
//     the same double, without a fraction when it is integral (1.0 is "1", -0.0 is "-0"), in
//     exponent form ("1e+300", "1e-05") when its magnitude is above 2^53 or below 1e-4;
//   - data is written as a Base64 string and a date as its seconds since the reference date, so
//     both come back from the reader as a string and a number (decode them as Data or Date).
// Likewise a real with an integral value ("1.0" read, 1.0 encoded) is written as "1" and reads back
// as an integer; every numeric coding of Coding.h accepts both kinds, so records do not notice.
//
// The reader accepts any JSON text, a top-level scalar included, and guards against hostile input:
// a size limit, a nesting limit of 512 arrays or dictionaries, UTF-8 validation and linear-time
// handling of duplicate keys (the last value wins, at the key's first position). Numbers written
// as integers that fit int64 or uint64 become integers; every other number (and "-0") a real.
//
// Stateless; safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Value.h"

namespace platform {

struct JsonWriteOptions {
  bool escapeSlashes = true;  // write "/" as "\/"
  bool sortedKeys = false;    // every dictionary's keys in ascending order of their UTF-8 bytes
  bool prettyPrinted = false;
};

struct JsonReadOptions {
  // Larger input is refused before parsing. A document's value tree may take up to about fifteen
  // times the text's size in memory, so callers reading from untrusted sources with less headroom
  // should lower this.
  std::size_t maxInputSize = std::size_t{64} << 20;
};

class JsonCoding {
 public:
  // The deepest nesting of arrays and dictionaries the reader accepts.
  static constexpr std::size_t kMaxNestingDepth = 512;

  JsonCoding() = delete;

  // Throws EncodingError (with the coding path of the value) for a non-finite double or date and
  // for a string or key that is not valid UTF-8: JSON can hold neither.
  static std::string write(const Value& value, const JsonWriteOptions& options = {});

  // Throws DecodingError dataCorrupted for malformed JSON ("The given data was not valid JSON."
  // followed by the parser's detail), too deep nesting and too large input.
  static Value read(std::string_view text, const JsonReadOptions& options = {});

  // The text the writer uses for a double (see the type comment), for messages that quote a number
  // as a document would show it. Non-finite values, which the writer refuses, give "nan", "inf" and
  // "-inf".
  static std::string numberText(double value);
};

}  // namespace platform
