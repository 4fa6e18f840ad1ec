// A settings document from anywhere: reading it gives its values or nothing, never an exception, a
// crash or a leak. What it gives writes as a document that reads back to values that write to the
// very same text (compared as text: a NaN real is not equal to itself as a value).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Defaults/DefaultsDocument.h"
#include "Platform/Defaults/DefaultsError.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "DefaultsDocumentFuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::Dictionary> values = platform::DefaultsDocument::decode(text);
  if (!values) return 0;
  std::string written;
  try {
    written = platform::DefaultsDocument::encode(*values);
  } catch (const platform::DefaultsError& error) {
    fail("a document read could not be written", error.what());
  }
  const std::optional<platform::Dictionary> reread = platform::DefaultsDocument::decode(written);
  if (!reread) fail("a written document does not read", written);
  if (platform::DefaultsDocument::encode(*reread) != written) fail("a document does not write the same twice", written);
  return 0;
}
