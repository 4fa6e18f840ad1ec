// Fuzz target for the binary property list reader and writer.
//
// Any input must either decode or fail with DecodingError; nothing else may escape and nothing may
// crash. The reader runs with its default limits, as every caller does: they bound what an input
// may expand into by its size, so no input can take more memory than the fuzzer's RSS limit. What
// decodes must survive a write and a second read unchanged, and the second write must give the same
// bytes as the first.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"

namespace {

using platform::BinaryPropertyList;
using platform::Value;

bool sameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Value equality, except that NaN equals NaN: a file may hold NaN, and it must round-trip too.
bool same(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::real: return sameReal(a.real(), b.real());
    case Value::Kind::date:
      return sameReal(a.dateIf()->secondsSinceReferenceDate, b.dateIf()->secondsSinceReferenceDate);
    case Value::Kind::array: {
      const auto& x = *a.arrayIf();
      const auto& y = *b.arrayIf();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!same(x[i], y[i])) return false;
      }
      return true;
    }
    case Value::Kind::dictionary: {
      const auto& x = *a.dictionaryIf();
      const auto& y = *b.dictionaryIf();
      if (x.size() != y.size()) return false;
      auto yi = y.begin();
      for (const auto& [key, value] : x) {
        if (key != yi->first || !same(value, yi->second)) return false;  // order must survive too
        ++yi;
      }
      return true;
    }
    default: return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Value first;
  try {
    first = BinaryPropertyList::decode(std::span<const std::uint8_t>(data, size));
  } catch (const platform::DecodingError&) {
    return 0;
  }
  // A decoded tree is valid UTF-8 and within the nesting the writer accepts, and the writer never
  // expands past the reader's default limits, so neither the write nor the second read may fail.
  const platform::Data written = BinaryPropertyList::encode(first);
  const Value second = BinaryPropertyList::decode(written);
  if (!same(first, second)) std::abort();
  if (BinaryPropertyList::encode(second) != written) std::abort();
  return 0;
}
