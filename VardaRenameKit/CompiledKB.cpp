/*
 * Turns the raw bytes of a compiled knowledge base into checked tables, or into no result at the
 * first failed check. validating() drives the helpers in a fixed order: header, section bounds,
 * matching counts, value ranges, trie shape, and last the owners and entries. Later helpers index
 * without checks of their own because earlier ones have proved the ranges, so a check must not be
 * moved behind code that relies on it. Entries, owners and lengths are copied out, while the
 * automaton's tables stay in the blob and are reached through offsets.
 */
#include "VardaRenameKit/CompiledKB.h"

#include "VardaRenameKit/KBBinaryFormat.h"

#include "Platform/Text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace varda::rename {

namespace {

using Section = KBBinaryFormat::Section;

// Where a section starts, in bytes from the start of the file, and how many elements it holds. The
// file stores both as 32-bit values; they are widened here so that sums and products with them
// cannot wrap.
struct SectionSlot {
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
};

// Reads the validated file; every index it is given has been checked against the section's count,
// and every section against the file's length, before it is called.
class Reader {
 public:
  // Keeps a bare pointer and a reference, so the blob's bytes and the slot array must outlive the
  // reader.
  Reader(const ByteBlob& blob, const std::array<SectionSlot, KBBinaryFormat::kSectionCount>& slots)
      : bytes_(blob.data()), slots_(slots) {}

  // Fits only sections made of four-byte elements; entry records and pool text go through the
  // byte-offset methods below.
  std::int32_t i32(Section section, std::uint64_t index) const {
    return KBBinaryFormat::readI32(bytes_ + slot(section).offset + index * 4);
  }
  std::uint32_t u32At(std::uint64_t offset) const { return KBBinaryFormat::readU32(bytes_ + offset); }
  std::uint8_t byteAt(std::uint64_t offset) const { return bytes_[offset]; }
  // The view points into the blob; poolString copies it before it reaches the result.
  std::string_view text(std::uint64_t offset, std::uint64_t length) const {
    return {reinterpret_cast<const char*>(bytes_ + offset), static_cast<std::size_t>(length)};
  }
  const SectionSlot& slot(Section section) const { return slots_[static_cast<std::size_t>(section)]; }
  std::uint64_t count(Section section) const { return slot(section).count; }

 private:
  const std::uint8_t* bytes_;
  const std::array<SectionSlot, KBBinaryFormat::kSectionCount>& slots_;
};

// Reads fixed offsets without a bounds check, so the caller must first have made sure that a whole
// header is there.
bool headerMatches(const ByteBlob& blob, std::optional<std::span<const std::uint8_t>> expectedSHA256) {
  const auto* bytes = blob.data();
  if (!std::equal(KBBinaryFormat::kMagic.begin(), KBBinaryFormat::kMagic.end(), bytes)) return false;
  if (KBBinaryFormat::readU32(bytes + 4) != KBBinaryFormat::kFormatVersion) return false;
  // The header records the file's full length, so a file cut short or extended after writing is
  // refused here.
  if (static_cast<std::uint64_t>(KBBinaryFormat::readU32(bytes + 12)) != static_cast<std::uint64_t>(blob.size())) {
    return false;
  }
  if (expectedSHA256) {
    // The size is compared first because std::equal reads as many header bytes as the expected
    // digest holds.
    if (expectedSHA256->size() != KBBinaryFormat::kDigestSize) return false;
    if (!std::equal(expectedSHA256->begin(), expectedSHA256->end(), bytes + KBBinaryFormat::kDigestOffset)) {
      return false;
    }
  }
  return true;
}

// Fills slots while checking them; after a false return they may be only partly filled and must
// not be used.
bool sectionsFit(const ByteBlob& blob, std::array<SectionSlot, KBBinaryFormat::kSectionCount>& slots) {
  const auto fileLength = static_cast<std::uint64_t>(blob.size());
  for (std::size_t i = 0; i < KBBinaryFormat::kSectionCount; ++i) {
    const auto* entry = blob.data() + KBBinaryFormat::kSectionTableOffset + 8 * i;
    slots[i].offset = KBBinaryFormat::readU32(entry);
    slots[i].count = KBBinaryFormat::readU32(entry + 4);
    if (slots[i].offset % 4 != 0) return false;
    // Multiplied in 64 bits: a count of 0x40000000 four-byte elements is 4,294,967,296 bytes,
    // which would wrap to 0 in 32 bits and seem to fit.
    const std::uint64_t size = slots[i].count * KBBinaryFormat::elementSize(static_cast<Section>(i));
    if (slots[i].offset + size > fileLength) return false;
  }
  return true;
}

// Ties the sections to two counts, states and patterns. With 37 columns, 10 states and 4 patterns
// need 370 goto entries, 11 output offsets, 4 category counts and 5 owner offsets. At least one
// state is required, since the search starts at the root.
bool countsAgree(const Reader& r) {
  const std::uint64_t nodeCount = r.count(Section::failLinks);
  const std::uint64_t patternCount = r.count(Section::patternLengths);
  return nodeCount > 0 && r.count(Section::gotoTable) == nodeCount * KBBinaryFormat::kAlphabetSize &&
         r.count(Section::outputOffsets) == nodeCount + 1 && r.count(Section::formCategoryCount) == patternCount &&
         r.count(Section::ownerOffsets) == patternCount + 1 &&
         // The automaton's tables are addressed with 32-bit signed values.
         nodeCount <= 0x7FFFFFFF && patternCount <= 0x7FFFFFFF;
}

// Offsets that start at 0, never fall, and end at the count of the section they index.
bool offsetsRise(const Reader& r, Section offsets, Section data) {
  // At least 1, because countsAgree demands one offset more than there are states or patterns;
  // index 0 and n - 1 therefore exist.
  const std::uint64_t n = r.count(offsets);
  if (r.i32(offsets, 0) != 0) return false;
  for (std::uint64_t i = 1; i < n; ++i) {
    // Equal neighbours are allowed and mean an empty list: 0, 2, 2, 5 passes for five data
    // elements, while 0, 3, 2, 5 fails.
    if (r.i32(offsets, i) < r.i32(offsets, i - 1)) return false;
  }
  return static_cast<std::int64_t>(r.i32(offsets, n - 1)) == static_cast<std::int64_t>(r.count(data));
}

// An empty section passes with any limit; a limit of 0 refuses any element at all.
bool valuesBelow(const Reader& r, Section section, std::int64_t limit) {
  for (std::uint64_t i = 0; i < r.count(section); ++i) {
    const std::int32_t value = r.i32(section, i);
    if (value < 0 || value >= limit) return false;
  }
  return true;
}

// The search's guarantees (see CompiledAutomaton): walk the trie from the root, giving each
// reachable state its depth; a second edge into a reachable state is not a trie. Then every
// reachable state's failure link must lead to a shallower reachable state, and every pattern it
// reports must fit in its depth. States no edge reaches (those behind a character outside the
// alphabet) are never entered by the search and are not constrained.
bool trieIsSound(const Reader& r, const std::vector<std::int32_t>& patternLengths) {
  constexpr std::uint64_t columns = KBBinaryFormat::kAlphabetSize;
  const std::uint64_t nodeCount = r.count(Section::failLinks);
  // -1 marks a state that the walk has not reached.
  std::vector<std::int64_t> depth(static_cast<std::size_t>(nodeCount), -1);
  depth[0] = 0;
  std::deque<std::uint64_t> queue{0};
  std::vector<std::uint64_t> reachable;
  while (!queue.empty()) {
    const std::uint64_t state = queue.front();
    queue.pop_front();
    reachable.push_back(state);
    for (std::uint64_t c = 0; c < columns; ++c) {
      // Already known to be a valid index into depth, since validating() has run valuesBelow on
      // the goto table.
      const auto child = static_cast<std::uint64_t>(r.i32(Section::gotoTable, state * columns + c));
      if (child == 0) continue;
      // Refuses loops as well as merging branches. It also bounds the walk, as a state enters the
      // queue at most once.
      if (depth[child] != -1) return false;
      depth[child] = depth[state] + 1;
      queue.push_back(child);
    }
  }
  // A second pass, because whether a failure target is reachable is known only when the walk is
  // complete.
  for (const std::uint64_t state : reachable) {
    // The root's failure entry is left out: the search never follows a link from state 0.
    if (state != 0) {
      const auto fail = static_cast<std::uint64_t>(r.i32(Section::failLinks, state));
      // A state at depth 3 may fail to depth 0, 1 or 2. A link to depth 3 or more could make the
      // search circle, and -1 would lead it into an unchecked state.
      if (depth[fail] < 0 || depth[fail] >= depth[state]) return false;
    }
    const auto first = static_cast<std::uint64_t>(r.i32(Section::outputOffsets, state));
    const auto last = static_cast<std::uint64_t>(r.i32(Section::outputOffsets, state + 1));
    for (std::uint64_t k = first; k < last; ++k) {
      const auto pattern = static_cast<std::size_t>(r.i32(Section::outputData, k));
      // A state at depth 2 can be reached after two bytes; a pattern of length 3 reported there
      // would start at 2 - 3 = -1.
      if (static_cast<std::int64_t>(patternLengths[pattern]) > depth[state]) return false;
    }
  }
  return true;
}

// Unpacks the owner list of each pattern. One integer holds an entry index times two plus a flag
// in the lowest bit: 7 means entry 3 with the flag set, 6 means entry 3 without it. The list
// bounds were proved by offsetsRise, but the packed values are checked only here.
std::optional<std::vector<std::vector<FormOwner>>> readOwners(const Reader& r) {
  const std::uint64_t patternCount = r.count(Section::patternLengths);
  const std::uint64_t entryCount = r.count(Section::entries);
  std::vector<std::vector<FormOwner>> owners(static_cast<std::size_t>(patternCount));
  for (std::uint64_t p = 0; p < patternCount; ++p) {
    const auto first = static_cast<std::uint64_t>(r.i32(Section::ownerOffsets, p));
    const auto last = static_cast<std::uint64_t>(r.i32(Section::ownerOffsets, p + 1));
    owners[p].reserve(static_cast<std::size_t>(last - first));
    for (std::uint64_t k = first; k < last; ++k) {
      const std::int32_t packed = r.i32(Section::ownerData, k);
      // The negative test comes first, as -1 / 2 is 0 in C++ and would pass as entry 0.
      if (packed < 0 || static_cast<std::uint64_t>(packed / 2) >= entryCount) return std::nullopt;
      owners[p].push_back(FormOwner{packed / 2, packed % 2 == 1});
    }
  }
  return owners;
}

// A string of the pool as the record names it, or none when it leaves the pool or is not UTF-8.
std::optional<std::string> poolString(const Reader& r, std::uint32_t offset, std::uint32_t length) {
  const SectionSlot& pool = r.slot(Section::stringPool);
  // The offset counts from the start of the pool. Widening it first matters: 0xFFFFFFFF plus a
  // length of 2 would wrap to 1 in 32 bits.
  if (static_cast<std::uint64_t>(offset) + length > pool.count) return std::nullopt;
  const std::string_view text = r.text(pool.offset + offset, length);
  if (!platform::Utf8::isValid(text)) return std::nullopt;
  return std::string(text);
}

// Decodes fixed-size records: kind, option and whole-word flag in bytes 0 to 2, then offset and
// length pairs for category (4, 8), keep (12, 16) and instrument (20, 24). One bad record discards
// the whole result, because dropping it alone would shift the indices that the owners use.
std::optional<std::vector<KBEntry>> readEntries(const Reader& r) {
  const SectionSlot& records = r.slot(Section::entries);
  std::vector<KBEntry> entries;
  entries.reserve(static_cast<std::size_t>(records.count));
  for (std::uint64_t i = 0; i < records.count; ++i) {
    const std::uint64_t at = records.offset + KBBinaryFormat::kEntryRecordSize * i;
    const std::uint8_t kind = r.byteAt(at);
    const std::uint8_t option = r.byteAt(at + 1);
    // Kind and option are range-checked as plain bytes before they are cast to their enums.
    if (kind > 2) return std::nullopt;
    if (option > 3 && option != KBBinaryFormat::kNoOption) return std::nullopt;
    const std::uint32_t categoryLength = r.u32At(at + 8);
    const std::uint32_t keepLength = r.u32At(at + 16);
    const std::uint32_t instrumentLength = r.u32At(at + 24);
    // This length marks an absent string, which only the instrument may be.
    if (categoryLength == KBBinaryFormat::kNoInstrument || keepLength == KBBinaryFormat::kNoInstrument) {
      return std::nullopt;
    }
    auto category = poolString(r, r.u32At(at + 4), categoryLength);
    auto keep = poolString(r, r.u32At(at + 12), keepLength);
    if (!category || !keep) return std::nullopt;
    KBEntry entry;
    // The id is the record's position, the same number an owner's packed value carries.
    entry.id = static_cast<std::int32_t>(i);
    entry.kind = static_cast<EntryKind>(kind);
    entry.category = std::move(*category);
    entry.keep = std::move(*keep);
    if (option != KBBinaryFormat::kNoOption) entry.option = static_cast<EntryOption>(option);
    entry.wholeWord = r.byteAt(at + 2) != 0;
    // Absent leaves the instrument unset; present but unreadable fails the whole file, so the two
    // cases are not confused.
    if (instrumentLength != KBBinaryFormat::kNoInstrument) {
      entry.instrument = poolString(r, r.u32At(at + 20), instrumentLength);
      if (!entry.instrument) return std::nullopt;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

// Each step may use what the steps above it established. The blob is held by value and handed on
// to the automaton at the end, so a failed check just releases this reference.
std::optional<CompiledKB> CompiledKB::validating(std::shared_ptr<const ByteBlob> blob,
                                                 std::optional<std::span<const std::uint8_t>> expectedSHA256) {
  // Must come first: the header fields are read at fixed offsets.
  if (!blob || blob->size() < KBBinaryFormat::kHeaderSize) return std::nullopt;
  if (!headerMatches(*blob, expectedSHA256)) return std::nullopt;
  std::array<SectionSlot, KBBinaryFormat::kSectionCount> slots{};
  if (!sectionsFit(*blob, slots)) return std::nullopt;
  const Reader r(*blob, slots);
  // Has to precede the offset checks, which read the first and last element without asking whether
  // they exist.
  if (!countsAgree(r)) return std::nullopt;
  if (!offsetsRise(r, Section::outputOffsets, Section::outputData)) return std::nullopt;
  if (!offsetsRise(r, Section::ownerOffsets, Section::ownerData)) return std::nullopt;

  const auto nodeCount = static_cast<std::int64_t>(r.count(Section::failLinks));
  const auto patternCount = static_cast<std::int64_t>(r.count(Section::patternLengths));
  // Transitions and failure links are used as state indices, both by trieIsSound and by the
  // search.
  if (!valuesBelow(r, Section::gotoTable, nodeCount) || !valuesBelow(r, Section::failLinks, nodeCount)) {
    return std::nullopt;
  }
  if (!valuesBelow(r, Section::outputData, patternCount)) return std::nullopt;

  std::vector<std::int32_t> patternLengths(static_cast<std::size_t>(patternCount));
  for (std::int64_t p = 0; p < patternCount; ++p) {
    patternLengths[static_cast<std::size_t>(p)] = r.i32(Section::patternLengths, static_cast<std::uint64_t>(p));
    // A negative length would place the start of a match behind its end.
    if (patternLengths[static_cast<std::size_t>(p)] < 0) return std::nullopt;
  }
  // Indexes with transitions, links, output offsets and pattern numbers, so it can run only after
  // all of these have been range-checked.
  if (!trieIsSound(r, patternLengths)) return std::nullopt;

  std::vector<std::int32_t> formCategoryCount(static_cast<std::size_t>(patternCount));
  for (std::int64_t p = 0; p < patternCount; ++p) {
    formCategoryCount[static_cast<std::size_t>(p)] =
        r.i32(Section::formCategoryCount, static_cast<std::uint64_t>(p));
  }
  auto owners = readOwners(r);
  if (!owners) return std::nullopt;
  auto entries = readEntries(r);
  if (!entries) return std::nullopt;

  // Holds byte offsets into the blob rather than pointers; the blob the automaton shares keeps the
  // tables in place.
  CompiledAutomaton::Layout layout;
  layout.nodeCount = static_cast<std::int32_t>(nodeCount);
  layout.patternCount = static_cast<std::int32_t>(patternCount);
  layout.gotoOffset = static_cast<std::size_t>(r.slot(Section::gotoTable).offset);
  layout.failOffset = static_cast<std::size_t>(r.slot(Section::failLinks).offset);
  layout.outputOffsetsOffset = static_cast<std::size_t>(r.slot(Section::outputOffsets).offset);
  layout.outputDataOffset = static_cast<std::size_t>(r.slot(Section::outputData).offset);
  // Read before the return statement, which moves blob away and leaves it null.
  const std::int32_t version = KBBinaryFormat::readI32(blob->data() + 8);
  return CompiledKB{version, std::move(*entries), std::move(*owners), std::move(formCategoryCount),
                    CompiledAutomaton(std::move(blob), layout, std::move(patternLengths))};
}

}  // namespace varda::rename
