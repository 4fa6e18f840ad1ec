/*
 * Answers each title, icon and subtitle query with a view of a string literal, so nothing is
 * allocated and the result stays valid for the life of the program. Overloading on the three
 * enumerations selects the workflow; Organize and Export share their session titles, the
 * open-session icon and line, and the waiting text. The raw-value functions go the other way, from
 * a byte to an entry or none.
 */
#include "Orvin2PanelUI/Screens/Home/HomeButtons.h"

namespace orvin2 {

namespace {

constexpr std::string_view kCurrentSessionTitle = "Current Session";
constexpr std::string_view kOpenSessionTitle = "Open a Session…";
constexpr std::string_view kOpenSessionIcon = "folder";
constexpr std::string_view kOpenSessionSubtitle = "Browse for a .ptx on disk";
constexpr std::string_view kWaitingForSession = "Waiting for a session to open";

}  // namespace

std::string_view HomeButtons::title(ImportButtons) { return "Drop audio here"; }

std::string_view HomeButtons::title(OrganizeButtons button) {
  return button == OrganizeButtons::useCurrentSession ? kCurrentSessionTitle : kOpenSessionTitle;
}

std::string_view HomeButtons::title(ExportButtons button) {
  return button == ExportButtons::useCurrentSession ? kCurrentSessionTitle : kOpenSessionTitle;
}

std::string_view HomeButtons::icon(ImportButtons) { return "waveform.badge.plus"; }

std::string_view HomeButtons::icon(OrganizeButtons button) {
  return button == OrganizeButtons::useCurrentSession ? "music.note.list" : kOpenSessionIcon;
}

std::string_view HomeButtons::icon(ExportButtons button) {
  return button == ExportButtons::useCurrentSession ? "tray.and.arrow.up" : kOpenSessionIcon;
}

std::string_view HomeButtons::subtitle(ImportButtons, const std::optional<std::string>&) { return "or choose files…"; }

// The open-session entry is settled first because its line does not depend on `session`. For the
// other entry only presence counts: an optional holding an empty name still gives the Rename line.
std::string_view HomeButtons::subtitle(OrganizeButtons button, const std::optional<std::string>& session) {
  if (button == OrganizeButtons::openExistingSession) return kOpenSessionSubtitle;
  return session ? "Rename, reorder and recolor its tracks" : kWaitingForSession;
}

std::string_view HomeButtons::subtitle(ExportButtons button, const std::optional<std::string>& session) {
  if (button == ExportButtons::openExistingSession) return kOpenSessionSubtitle;
  return session ? "Bounce stems or a mix from it" : kWaitingForSession;
}

std::optional<ImportButtons> HomeButtons::importButton(std::uint8_t rawValue) {
  if (rawValue == 0) return ImportButtons::dropAudioFiles;
  return std::nullopt;
}

// The range check has to precede the cast: the enumeration has a fixed underlying type, so casting
// 2 is legal and would give a value without a name. The bound 1 is the highest enumerator and must
// grow with the enumeration.
std::optional<OrganizeButtons> HomeButtons::organizeButton(std::uint8_t rawValue) {
  if (rawValue > 1) return std::nullopt;
  return static_cast<OrganizeButtons>(rawValue);
}

std::optional<ExportButtons> HomeButtons::exportButton(std::uint8_t rawValue) {
  if (rawValue > 1) return std::nullopt;
  return static_cast<ExportButtons>(rawValue);
}

}  // namespace orvin2
