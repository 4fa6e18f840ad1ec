// PanelContentRules: what the panel's content area shows under its toolbar, and what the screens
// there offer as the way home.
//
// The content area shows one of three things, the first that applies: the blocking update notice
// while a mandatory update is published (whatever the helper's state), the Accessibility gate while
// the helper cannot be had or lacks the permission, and otherwise the screen of the current state.
// The gate goes away by itself once the helper reports the permission, and the screens come back on
// the state they had. The root view reads these rules; nothing here changes a state.
//
// Stateless; callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/PanelDaemonStatus.h"

namespace orvin2 {

enum class PanelContent { updateNotice, accessibilityGate, screens };

namespace PanelContentRules {

// The name the update notice and the update item give the panel.
inline constexpr std::string_view kPanelDisplayName = "Orvin Panel";
// The helper app whose Accessibility permission the gate asks for.
inline constexpr std::string_view kGateSubject = "Orvin Extension";
// The workspace column while the workspace sheet is up.
inline constexpr std::string_view kWorkingInWorkspace = "Working in the workspace";
// The reopener of the workspace, shown in the column once the sheet was closed.
inline constexpr std::string_view kImportTitle = "Import Audio";
inline constexpr std::string_view kOrganizeTitle = "Organize Session";
inline constexpr std::string_view kReopenerMessage = "Edit audio and session settings in the expanded view.";
inline constexpr std::string_view kOpenWorkspace = "Open Workspace";
inline constexpr std::string_view kLeaveEditorTitle = "Leave the editor?";
inline constexpr std::string_view kLeaveEditorMessage = "Your Pro Tools session isn't touched.";
inline constexpr std::string_view kTrackNoun = "Track";

// The content for a published update that is (`mandatoryUpdate`) or is not mandatory, or none, and
// the helper link's `status`: the gate for `unavailable` (any reason) and for `connected` without
// the permission; the screens while the link is idle or starting, or connected with it.
PanelContent content(bool mandatoryUpdate, const PanelDaemonStatus& status);

// How a screen comes and goes when the current state changes, and where it lies: the dashboard sits
// below every other screen, appearing in place and fading out behind the screen that slides in over
// it; the others slide in from the trailing edge and out to it, or fade while reduce motion is on.
enum class ScreenTransition { appearInPlaceFadeOut, slideFromTrailingEdge, fade };
struct ScreenLayer {
  int stackingOrder = 0;
  ScreenTransition transition = ScreenTransition::fade;

  friend bool operator==(const ScreenLayer&, const ScreenLayer&) = default;
};
ScreenLayer screenLayer(AppState state, bool reduceMotion);

// The column of a workspace state: the reopener (with its title) once the workspace sheet is down,
// else the note that the work goes on in the workspace.
struct WorkspaceColumn {
  bool showsReopener = false;
  // kWorkingInWorkspace, or the reopener's title.
  std::string_view text;

  friend bool operator==(const WorkspaceColumn&, const WorkspaceColumn&) = default;
};
WorkspaceColumn workspaceColumn(AppState state, bool workspaceSheetUp);

// The way home the screens offer to the views inside them: offered everywhere but on the dashboard
// and the queue; asking first only in a workspace whose editor holds tracks.
struct HomeExitOffer {
  bool isOffered = false;
  bool needsConfirmation = false;
  std::int64_t itemCount = 0;

  friend bool operator==(const HomeExitOffer&, const HomeExitOffer&) = default;
};
HomeExitOffer homeExit(AppState state, std::int64_t editorTrackCount);

// The leave button of the confirmation before going home: "Leave" with nothing to lose, else
// "Clear <count> <noun>s and Leave", the noun singular for one item ("Clear 1 Track and Leave").
std::string leaveLabel(std::int64_t itemCount, std::string_view itemNoun);

}  // namespace PanelContentRules
}  // namespace orvin2
