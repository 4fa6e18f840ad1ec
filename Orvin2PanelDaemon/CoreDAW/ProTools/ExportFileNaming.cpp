#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFileNaming.h"

#include <algorithm>
#include <system_error>

#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

bool beginsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool anyEntryBeginsWith(const std::vector<std::string>& entries, std::string_view prefix) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return beginsWithText(entry, prefix); });
}

// The byte offset at which the last `tailBytes` bytes of `text` begin, moved forward to the next
// character boundary so no character is split.
std::size_t tailStart(std::string_view text, std::size_t tailBytes) {
  if (tailBytes >= text.size()) return 0;
  const std::size_t wanted = text.size() - tailBytes;
  for (std::size_t boundary : platform::Graphemes::boundaries(text)) {
    if (boundary >= wanted) return boundary;
  }
  return text.size();
}

}  // namespace

std::optional<std::vector<std::string>> ExportFileNaming::listFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return std::nullopt;
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry : entries) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string ExportFileNaming::unitName(const Print& print, const varda::protools::Track* track) {
  if (track == nullptr) return print.effectiveName();
  if (print.name.empty() || print.name == track->name) return track->name;
  return print.effectiveName() + "_" + track->name;
}

std::string ExportFileNaming::fileName(const Parts& parts) {
  std::string head;
  if (!parts.baseFileName.empty()) head = parts.baseFileName + "_";
  head += parts.unitName;
  std::string tail = parts.fileSuffixes;
  if (!parts.formatSuffix.empty()) tail += "_" + parts.formatSuffix;

  const std::string styled = applied(parts.namingStyle, head + tail);
  // Styles map character by character, so the styled head leads the styled whole; what follows
  // it is the styled tail, whose length may differ from the typed one ("ß" upper-cases to "SS").
  const std::string styledHead = applied(parts.namingStyle, head);
  const std::size_t tailBytes =
      beginsWithText(styled, styledHead) ? styled.size() - styledHead.size() : std::min(tail.size(), styled.size());
  return safeName(styled, tailBytes);
}

std::string ExportFileNaming::safeName(std::string_view name, std::size_t keepTailBytes) {
  std::string safe = platform::Utf8::repaired(name);
  for (char& byte : safe) {
    if (byte == '/' || byte == '\0') byte = '_';
  }
  // "", ".", "..", " . " and the like could name this folder or its parent once trimmed.
  if (std::all_of(safe.begin(), safe.end(), [](char byte) { return byte == '.' || byte == ' '; })) {
    std::replace(safe.begin(), safe.end(), '.', '_');
    std::replace(safe.begin(), safe.end(), ' ', '_');
    if (safe.empty()) safe = "_";
  }
  // A name that begins with a dot is a hidden file: the user would not find the delivery.
  for (char& byte : safe) {
    if (byte != '.') break;
    byte = '_';
  }
  if (safe.size() <= kMaxNameBytes) return safe;

  // Keep the tail whole when it leaves room for at least some of the head; otherwise the name is
  // cut from its end like any other.
  std::size_t start = tailStart(safe, std::min(keepTailBytes, safe.size()));
  if (safe.size() - start >= kMaxNameBytes) start = safe.size();
  const std::string tail = safe.substr(start);
  std::string shortened = platform::Graphemes::truncatedToBytes(std::string_view(safe).substr(0, start),
                                                                kMaxNameBytes - tail.size());
  shortened += tail;
  return shortened;
}

std::string ExportFileNaming::freeFileName(std::string_view base, const std::vector<std::filesystem::path>& folders,
                                           const FolderListing& listing) {
  const std::string name = safeName(base);
  std::vector<std::string> entries;
  for (const std::filesystem::path& folder : folders) {
    if (std::optional<std::vector<std::string>> names = listing(folder)) {
      entries.insert(entries.end(), names->begin(), names->end());
    }
  }
  if (!anyEntryBeginsWith(entries, name)) return name;
  for (std::size_t number = 1;; ++number) {
    std::string candidate = name + "_" + std::to_string(number);
    if (!anyEntryBeginsWith(entries, candidate)) return candidate;
  }
}

}  // namespace orvin2
