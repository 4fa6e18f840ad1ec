/*
 * Runs a name through the automaton once, reading each table entry from the shared blob as it is
 * needed. search() turns bytes into alphabet columns, follows goto and failure entries, and lists
 * the patterns of each state it lands in.
 */
#include "VardaRenameKit/CompiledAutomaton.h"

#include "VardaRenameKit/KBBinaryFormat.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace varda::rename {

CompiledAutomaton::CompiledAutomaton(std::shared_ptr<const ByteBlob> blob, Layout layout,
                                     std::vector<std::int32_t> patternLengths)
    : blob_(std::move(blob)), layout_(layout), patternLengths_(std::move(patternLengths)) {}

// Entries are four bytes wide; the index is not checked here.
std::int32_t CompiledAutomaton::entryAt(std::size_t sectionOffset, std::size_t index) const {
  return KBBinaryFormat::readI32(blob_->data() + sectionOffset + index * 4);
}

std::vector<PatternMatch> CompiledAutomaton::search(std::span<const std::uint8_t> text) const {
  constexpr std::size_t columns = KBBinaryFormat::kAlphabetSize;
  const auto& ordinals = KBBinaryFormat::asciiOrdinals();
  const std::size_t length =
      std::min(text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  std::vector<PatternMatch> matches;
  matches.reserve(length);
  std::size_t state = 0;
  for (std::size_t p = 0; p < length; ++p) {
    const std::uint8_t byte = text[p];
    const std::int8_t symbol = byte < 0x80 ? ordinals[byte] : std::int8_t{-1};
    if (symbol < 0) {
      state = 0;
      continue;
    }
    const auto c = static_cast<std::size_t>(symbol);
    // Falls back to ever shorter suffixes until one can be extended by this symbol. At the root
    // the loop stops, and a goto entry of 0 simply stays there.
    while (state != 0 && entryAt(layout_.gotoOffset, state * columns + c) == 0) {
      state = static_cast<std::size_t>(entryAt(layout_.failOffset, state));
    }
    state = static_cast<std::size_t>(entryAt(layout_.gotoOffset, state * columns + c));
    const auto first = static_cast<std::size_t>(entryAt(layout_.outputOffsetsOffset, state));
    const auto last = static_cast<std::size_t>(entryAt(layout_.outputOffsetsOffset, state + 1));
    for (std::size_t k = first; k < last; ++k) {
      const std::int32_t pattern = entryAt(layout_.outputDataOffset, k);
      const auto end = static_cast<std::int64_t>(p) + 1;
      // In "ashes", "she" is found at p = 3, so end is 4 and start is 4 - 3 = 1.
      const std::int64_t start = end - patternLengths_[static_cast<std::size_t>(pattern)];
      matches.push_back(PatternMatch{pattern, static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)});
    }
  }
  return matches;
}

}  // namespace varda::rename
