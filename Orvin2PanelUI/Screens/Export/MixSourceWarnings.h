// MixSourceWarnings: what the export screens tell the user before anything is bounced: which prints
// cannot be printed, which mix sources the open session lacks and what happens instead, and why the
// Print action is disabled.
//
// The export screen model evaluates these over its current state whenever a view asks. Pure; any
// thread.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/MixSources.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

// What a route test answers: present, absent, or unknown while the catalogue cannot be trusted.
enum class RoutePresence { present, absent, unknown };

// Why a print cannot be printed at all: its first category's folders or bus are missing or unset,
// or (without categories) its own source is absent.
std::optional<std::string> printabilityProblem(const Print& print, ExportCategorySourceMode mode,
                                               const std::set<std::string>& sessionRows,
                                               const std::function<RoutePresence(const RouteOutput&)>& isSourcePresent);

// The model's state the warnings read.
struct WarningInputs {
  std::vector<Print> prints;
  std::set<platform::Uuid> selected;
  std::vector<RouteOutput> routes;
  bool routesLoading = false;
  ExportCategorySourceMode mode = ExportCategorySourceMode::routing;
  // Lower-cased names of the session's tracks.
  std::set<std::string> sessionRows;
  std::optional<RouteOutput> defaultSource;
  bool isUserChosen = false;
  std::optional<MixSourceFallback> fallback;
  bool hasFormats = true;
  // The notice that Pro Tools shows another session than the prints were read from.
  std::optional<std::string> sessionChangeNotice;
  // The session's tracks, markers or routes are still being read: a job built now would name the
  // tracks of no session, or of the one read before.
  bool readingSession = false;

  bool canValidate() const { return !routes.empty() && !routesLoading; }
};

std::optional<std::string> printabilityWarning(const Print& print, const WarningInputs& inputs);
std::optional<std::string> mixSourceWarning(const Print& print, const WarningInputs& inputs);
std::optional<std::string> projectMixSourceWarning(const WarningInputs& inputs);
std::vector<std::string> mixSourceWarnings(const WarningInputs& inputs);
// Why Print is disabled: nothing selected, no format, the session still being read, or the prints
// were read from another session than the one open (the notice itself); none when it is enabled.
std::optional<std::string> printDisabledReason(const WarningInputs& inputs);

inline constexpr std::string_view kSelectAtLeastOnePrint = "Select at least one print.";
inline constexpr std::string_view kAddAtLeastOneFormat = "Add at least one audio format.";
inline constexpr std::string_view kReadingTheSession = "Reading the session\u2026";

}  // namespace orvin2
