// StemDataCheck: the walk of a WAVE or AIFF stem's chunks that finds what is plainly wrong with its
// sample data before the workstation is asked to import it: a sample-data chunk ("data", "SSND")
// that claims more bytes than the file holds, or one that holds no samples.
//
// The walk reads the 12-byte form header and then at most 64 chunk headers, each 8 bytes, from one
// chunk's end (its claimed length, padded to an even count) to the next, and stops at the first
// sample-data chunk, at a chunk that runs past the end of the file or at a read that fails. Other
// containers, and headers it does not understand, are the workstation's to judge (none). A data
// length of 0xFFFFFFFF, a streaming writer's placeholder for "unknown", is no claim.
//
// Used by the import plan on clients' stems. A pure function of the stream's bytes; the stream is
// read and repositioned, nothing else.
#pragma once

#include <cstdint>
#include <istream>

namespace orvin2 {

enum class StemDataFault { none, truncated, noSamples };

// `in` holds the file's bytes from its start; `size` is the file's size.
StemDataFault stemDataFault(std::istream& in, std::uintmax_t size);

}  // namespace orvin2
