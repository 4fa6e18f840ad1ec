// PanelNames: the ordered names under which the host lists one effect or plug-in package, longest
// first: the full name, then (in a list of three or more) the medium name, and the short name last.
// The host picks the longest that fits where it shows the name.
//
// Part of a panel's identity (PanelIdentity: the panel effect, the insert twin, the package).
// Every PanelNames satisfies the name-list rules, whichever way it was built:
//   - at least one name;
//   - every name 1 to 31 UTF-8 bytes, without a NUL byte;
//   - in a list of two or more, the last (short) name at most 4 bytes;
//   - no name equal to the one right after it (canonically equivalent spellings are equal).
// Names compare as Unicode text under canonical equivalence.
//
// An immutable value; any thread may build, read, code and compare it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelNames {
 public:
  static constexpr std::size_t kMaxNameBytes = 31;
  static constexpr std::size_t kMaxShortNameBytes = 4;
  static constexpr std::size_t kMaxMediumNameBytes = 8;
  // A full name this long or longer needs a medium name when built from named parts; shorter
  // full names forbid one.
  static constexpr std::size_t kMinFullNameBytesWithMedium = 9;

  // The list as given, or nothing when it breaks a name-list rule.
  static std::optional<PanelNames> fromList(std::vector<std::string> ordered);
  // The list full, medium (when given), short. Beyond the name-list rules: full 1 to 31 bytes,
  // short 1 to 4; with a medium, medium 1 to 8 bytes and full at least 9; without, full at most 8.
  // Nothing when a rule breaks.
  static std::optional<PanelNames> named(std::string full, std::string shortName,
                                         std::optional<std::string> medium = std::nullopt);

  // Whether `names` satisfies the name-list rules.
  static bool isValidList(const std::vector<std::string>& names);
  // "[\"A\", \"B\"]": the names quoted with escapes, as errors show a list.
  static std::string listText(const std::vector<std::string>& names);

  const std::vector<std::string>& ordered() const { return ordered_; }
  const std::string& full() const { return ordered_.front(); }
  // The second name of a list of three or more; nothing otherwise.
  std::optional<std::string> medium() const;
  // The last name (the full name again for a one-name list).
  const std::string& shortName() const { return ordered_.back(); }

  // "ordered" when present (the other keys are then not read); else "full" and "short", both
  // required, and "medium" when present, without the named constructor's length rules. A list
  // that breaks a name-list rule fails as corrupted data at this object.
  static PanelNames decode(const platform::Decoder& decoder);
  // "ordered", "full", "medium" (lists of three or more only), "short".
  platform::Value encode() const;

  friend bool operator==(const PanelNames& a, const PanelNames& b);

 private:
  explicit PanelNames(std::vector<std::string> ordered) : ordered_(std::move(ordered)) {}

  std::vector<std::string> ordered_;
};

}  // namespace varda::panelkit
