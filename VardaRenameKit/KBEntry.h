// KBEntry: one compiled entry of the track-name knowledge base, with its kind and option.
//
// The compile step (KnowledgeBase::compile) makes one entry per instrument or general-info object
// of the JSON that has a non-empty "keep"; the compiled file stores them as 28-byte records
// (KBSerializer, CompiledKB); the pipeline reads them for every hit. `id` is the entry's position in
// the knowledge base's entry list, so ids are dense and start at 0.
//
// Kinds: an instrument entry names an instrument (its option main marks the general term of its
// category); a categorizable entry (option info or weak) only hints at a category; a general-info
// entry describes the take (mic position, version, ...) and never has an instrument or option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varda::rename {

enum class EntryKind : std::uint8_t {
  instrument = 0,
  categorizable = 1,
  generalInfo = 2,
};

// Numbered 0 to 3 in this order in the compiled file.
enum class EntryOption : std::uint8_t {
  main = 0,
  strong = 1,
  info = 2,
  weak = 3,
};

// The option named exactly (case-sensitive) "main", "strong", "info" or "weak"; none otherwise.
std::optional<EntryOption> entryOptionNamed(std::string_view name);
std::string_view entryOptionName(EntryOption option);

struct KBEntry {
  std::int32_t id = 0;
  EntryKind kind = EntryKind::instrument;
  std::string category;  // upper case
  std::optional<std::string> instrument;
  std::string keep;  // the canonical keyword as written in the JSON
  std::optional<EntryOption> option;
  bool wholeWord = false;

  friend bool operator==(const KBEntry&, const KBEntry&) = default;
};

}  // namespace varda::rename
