// HomeButtons: the texts and icons of the home screen's workflow entries: the drop zone of the
// Import section and the "Open a Session…" rows of the Organize and Export sections.
//
// Each workflow has a small enumeration of its entries, with a one-byte raw value for coding; a
// view asks an entry for its title, its icon (a symbol name of the panel's icon set) and its
// second line, which for the current-session entries depends only on whether a session is open,
// never on its name. Pure and constant; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

enum class ImportButtons : std::uint8_t { dropAudioFiles = 0 };
enum class OrganizeButtons : std::uint8_t { useCurrentSession = 0, openExistingSession = 1 };
enum class ExportButtons : std::uint8_t { useCurrentSession = 0, openExistingSession = 1 };

class HomeButtons final {
 public:
  HomeButtons() = delete;

  static std::string_view title(ImportButtons button);
  static std::string_view title(OrganizeButtons button);
  static std::string_view title(ExportButtons button);

  static std::string_view icon(ImportButtons button);
  static std::string_view icon(OrganizeButtons button);
  static std::string_view icon(ExportButtons button);

  // `session` is the name of the session open in Pro Tools, or none without one.
  static std::string_view subtitle(ImportButtons button, const std::optional<std::string>& session);
  static std::string_view subtitle(OrganizeButtons button, const std::optional<std::string>& session);
  static std::string_view subtitle(ExportButtons button, const std::optional<std::string>& session);

  // None for a raw value that names no entry.
  static std::optional<ImportButtons> importButton(std::uint8_t rawValue);
  static std::optional<OrganizeButtons> organizeButton(std::uint8_t rawValue);
  static std::optional<ExportButtons> exportButton(std::uint8_t rawValue);
};

}  // namespace orvin2
