// PrintLayout: the file layout a print is bounced in, as the print editor offers it: one file or
// one per track, each interleaved or mono.
//
// Raw values "interleaved", "mono", "individualInterleaved", "individualMono" (case-sensitive;
// anything else gives no layout); the labels are the print editor's. Cases in that order.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class PrintLayout { interleaved, mono, individualInterleaved, individualMono };

inline constexpr platform::RawValueTable<PrintLayout, 4> kPrintLayoutCases{
    "PrintLayout",
    {{{PrintLayout::interleaved, "interleaved", "1 file (Interleaved)"},
      {PrintLayout::mono, "mono", "1 file (Mono)"},
      {PrintLayout::individualInterleaved, "individualInterleaved", "Individual files (Interleaved)"},
      {PrintLayout::individualMono, "individualMono", "Individual files (Mono)"}}}};
constexpr const auto& rawValueTable(PrintLayout) { return kPrintLayoutCases; }

}  // namespace orvin2
