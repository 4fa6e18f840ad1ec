/*
 * Translates entry options to their names and back; each name that `entryOptionName` returns is
 * accepted by `entryOptionNamed`.
 */
#include "VardaRenameKit/KBEntry.h"

namespace varda::rename {

std::optional<EntryOption> entryOptionNamed(std::string_view name) {
  if (name == "main") return EntryOption::main;
  if (name == "strong") return EntryOption::strong;
  if (name == "info") return EntryOption::info;
  if (name == "weak") return EntryOption::weak;
  return std::nullopt;
}

std::string_view entryOptionName(EntryOption option) {
  switch (option) {
    case EntryOption::main:
      return "main";
    case EntryOption::strong:
      return "strong";
    case EntryOption::info:
      return "info";
    case EntryOption::weak:
      return "weak";
  }
  // Reached only by a value outside the four enumerators, for example one cast from an integer.
  return "main";
}

}  // namespace varda::rename
