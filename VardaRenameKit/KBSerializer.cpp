/*
 * Builds the compiled image in two passes: it first turns each input into a section of bytes, then
 * lays the sections out and copies them into one buffer. The entry records come first because
 * writing them fills the string pool, which goes out as the last section. Records refer to strings
 * by offset and length within the pool, while the section table refers to sections by offset
 * within the file. The narrowing helpers throw before a value that does not fit can be written.
 */
#include "VardaRenameKit/KBSerializer.h"

#include "VardaRenameKit/KBBinaryFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace varda::rename {

namespace {

// The header and the section table hold lengths and offsets as unsigned 32-bit values, so
// 4294967295 is the largest that can be stored.
constexpr std::uint64_t kMaxFileLength = std::numeric_limits<std::uint32_t>::max();

void tooLarge() { throw std::length_error("knowledge base too large for the compiled format"); }

std::uint32_t checkedU32(std::uint64_t value) {
  if (value > kMaxFileLength) tooLarge();
  return static_cast<std::uint32_t>(value);
}

std::int32_t checkedI32(std::uint64_t value) {
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) tooLarge();
  return static_cast<std::int32_t>(value);
}

// The string pool: each distinct string stored once, where it was first appended.
class StringPool {
 public:
  // Returns the offset from the start of the pool and the byte length; no terminator is stored.
  // Only equal strings share a slot: after "BASS", a request for "BASS DI" appends all seven
  // bytes. On an empty pool those two calls return {0, 4} and {4, 7}.
  std::pair<std::uint32_t, std::uint32_t> intern(const std::string& text) {
    auto found = index_.find(text);
    if (found != index_.end()) return found->second;
    const std::pair<std::uint32_t, std::uint32_t> slot{checkedU32(bytes_.size()), checkedU32(text.size())};
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    index_.emplace(text, slot);
    return slot;
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> index_;
};

// Interning is done in separate statements, which fixes the order in which strings enter the pool
// and so keeps the output reproducible. Each record is 28 bytes: four single bytes, then six
// 32-bit values. The reader's record layout must change together with this loop.
std::vector<std::uint8_t> entryRecords(const std::vector<KBEntry>& entries, StringPool& pool) {
  std::vector<std::uint8_t> out;
  out.reserve(entries.size() * KBBinaryFormat::kEntryRecordSize);
  for (const auto& entry : entries) {
    const auto category = pool.intern(entry.category);
    const auto keep = pool.intern(entry.keep);
    // An absent instrument is marked in the length field by kNoInstrument and adds nothing to the
    // pool.
    std::pair<std::uint32_t, std::uint32_t> instrument{0, KBBinaryFormat::kNoInstrument};
    if (entry.instrument) instrument = pool.intern(*entry.instrument);
    out.push_back(static_cast<std::uint8_t>(entry.kind));
    out.push_back(entry.option ? static_cast<std::uint8_t>(*entry.option) : KBBinaryFormat::kNoOption);
    out.push_back(entry.wholeWord ? 1 : 0);
    // Fills the fourth byte, so the 32-bit values that follow begin at offset 4 of the record.
    out.push_back(0);
    for (const std::uint32_t value : {category.first, category.second, keep.first, keep.second, instrument.first,
                                      instrument.second}) {
      KBBinaryFormat::appendU32(out, value);
    }
  }
  return out;
}

// Sized once and written in place: the automaton's tables run to hundreds of thousands of values,
// and a panel compiles them on its first start.
std::vector<std::uint8_t> int32Section(const std::vector<std::int32_t>& values) {
  std::vector<std::uint8_t> out(values.size() * 4);
  std::uint8_t* at = out.data();
  for (const std::int32_t value : values) {
    // The cast keeps the bit pattern of negative values: -1 is written as 0xFFFFFFFF.
    KBBinaryFormat::writeU32(at, static_cast<std::uint32_t>(value));
    at += 4;
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> KBSerializer::serialize(std::int64_t kbVersion, std::span<const std::uint8_t> jsonSHA256,
                                                  const std::vector<KBEntry>& entries,
                                                  const std::vector<std::vector<FormOwner>>& patternOwners,
                                                  const std::vector<std::int32_t>& formCategoryCount,
                                                  const FlatAutomaton& automaton) {
  StringPool pool;
  const std::vector<std::uint8_t> records = entryRecords(entries, pool);

  // Owners are stored flat, with one more offset than there are patterns: those of pattern p lie
  // from ownerOffsets[p] up to, not including, ownerOffsets[p + 1]. Two patterns, the first owned
  // by entry 3 as canonical, the second by entry 3 as an alternative and entry 5 as canonical,
  // give data 7, 6, 11 and offsets 0, 1, 3. A pattern without owners repeats the previous offset.
  std::vector<std::int32_t> ownerOffsets{0};
  std::vector<std::int32_t> ownerData;
  for (const auto& owners : patternOwners) {
    for (const auto& owner : owners) {
      // The lowest bit holds the canonical flag and the rest the entry index, so the largest index
      // that fits is 1073741823.
      ownerData.push_back(checkedI32(static_cast<std::uint64_t>(owner.entryIndex) * 2 + (owner.isCanonical ? 1 : 0)));
    }
    ownerOffsets.push_back(checkedI32(ownerData.size()));
  }

  // Element counts and bytes of the ten sections, in table order.
  const std::array<std::pair<std::uint64_t, std::vector<std::uint8_t>>, KBBinaryFormat::kSectionCount> sections{{
      {automaton.gotoTable.size(), int32Section(automaton.gotoTable)},
      {automaton.failLinks.size(), int32Section(automaton.failLinks)},
      {automaton.outputOffsets.size(), int32Section(automaton.outputOffsets)},
      {automaton.outputData.size(), int32Section(automaton.outputData)},
      {automaton.patternLengths.size(), int32Section(automaton.patternLengths)},
      {formCategoryCount.size(), int32Section(formCategoryCount)},
      {ownerOffsets.size(), int32Section(ownerOffsets)},
      {ownerData.size(), int32Section(ownerData)},
      {entries.size(), records},
      {pool.bytes().size(), pool.bytes()},
  }};

  std::array<std::uint64_t, KBBinaryFormat::kSectionCount> offsets{};
  std::uint64_t position = KBBinaryFormat::kHeaderSize;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Rounds up to the next multiple of 4: position 41 becomes 44, and 44 stays 44. The end of the
    // last section is not rounded, so the file length is exact.
    offsets[i] = (position + 3) / 4 * 4;
    position = offsets[i] + sections[i].second.size();
  }
  // Checked before the buffer is allocated. Offsets and element counts cannot exceed this total,
  // so once it fits, they fit too.
  const std::uint32_t total = checkedU32(position);

  std::vector<std::uint8_t> out(total, 0);  // gaps between sections stay zero
  std::copy(KBBinaryFormat::kMagic.begin(), KBBinaryFormat::kMagic.end(), out.begin());
  KBBinaryFormat::writeU32(out.data() + 4, KBBinaryFormat::kFormatVersion);
  KBBinaryFormat::writeU32(out.data() + 8, static_cast<std::uint32_t>(static_cast<std::uint64_t>(kbVersion)));
  KBBinaryFormat::writeU32(out.data() + 12, total);
  const std::size_t digestBytes = std::min(jsonSHA256.size(), KBBinaryFormat::kDigestSize);
  std::copy_n(jsonSHA256.begin(), digestBytes, out.begin() + KBBinaryFormat::kDigestOffset);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    std::uint8_t* entry = out.data() + KBBinaryFormat::kSectionTableOffset + 8 * i;
    KBBinaryFormat::writeU32(entry, checkedU32(offsets[i]));
    // The table stores elements, not bytes: three 32-bit values have count 3 and take 12 bytes.
    // For the string pool the two are equal.
    KBBinaryFormat::writeU32(entry + 4, checkedU32(sections[i].first));
    std::copy(sections[i].second.begin(), sections[i].second.end(),
              out.begin() + static_cast<std::ptrdiff_t>(offsets[i]));
  }
  return out;
}

}  // namespace varda::rename
