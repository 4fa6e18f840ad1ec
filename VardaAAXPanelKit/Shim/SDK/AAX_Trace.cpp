/*
 * Formats a printf-style message into a buffer of exactly the needed size and passes it to the
 * installed sink, or to stderr when there is none.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::atomic<AAX_TraceSink> gAAXTraceSink{nullptr};

void AAXTraceToStandardError(std::int32_t, const char* message) { std::fprintf(stderr, "%s\n", message); }

}  // namespace

void AAX_SetTraceSink(AAX_TraceSink sink) { gAAXTraceSink.store(sink); }

void AAX_Trace(std::int32_t priority, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // The measuring pass uses up its argument list, so it gets a copy.
  std::va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) {
    va_end(arguments);
    return;
  }
  // The length leaves out the terminator: "abc" measures 3 and needs 4 bytes.
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  // Loaded once, so the null test and the call use the same sink.
  AAX_TraceSink sink = gAAXTraceSink.load();
  (sink != nullptr ? sink : AAXTraceToStandardError)(priority, text.data());
}
