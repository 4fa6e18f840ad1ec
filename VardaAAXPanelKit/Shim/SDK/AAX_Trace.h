// AAX_Trace: the host's trace facility as the plug-in writes to it. Messages are printf-formatted
// and passed, with their priority, to one sink for the whole image: the host installs its own
// through ACFStartup (AAX_ACF.h), and until it does, or after it removes it, lines go to stderr.
//
// Thread safety: tracing and replacing the sink may happen on any threads at once; a sink must
// itself be callable from any thread.
#pragma once

#include <cstdint>

using AAX_TraceSink = void (*)(std::int32_t priority, const char* message);

// Installs `sink`; NULL restores the stderr default.
void AAX_SetTraceSink(AAX_TraceSink sink);

void AAX_Trace(std::int32_t priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
