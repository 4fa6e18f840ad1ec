// HomeScreenRules: what the home screen shows for a layout width and a Pro Tools state: its
// margins and which parts it carries, the check receipt after a status refresh, the current-session
// cards, the session's format line and the texts of its dialogs.
//
// The home screen's model reads them and the view binds to what the model publishes. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/LayoutWidth.h"

namespace orvin2 {

// What the home screen knows of Pro Tools.
struct ProToolsConnection {
  enum class Kind { session, noSession, notConnected };
  Kind kind = Kind::notConnected;
  // The open session's name; empty unless `kind` is session.
  std::string sessionName;

  friend bool operator==(const ProToolsConnection&, const ProToolsConnection&) = default;
};

// The measures and parts of the screen in one layout width (points).
struct HomeLayout {
  double outerMargin = 30;
  double verticalPadding = 30;
  // The column is at least the visible height less this.
  double minimumHeightInset = 60;
  bool showsHeader = true;
  bool showsTitle = true;
  bool showsRecents = true;
  // The three workflows in one row with vertical rules; stacked with horizontal rules otherwise.
  bool workflowsInRow = true;
  double workflowSpacing = 20;
  double headingToContent = 12;
  double dropZoneHeight = 150;
  double dropZoneMinimumHeight = 128;
  // The compact forms of the cards and rows.
  bool isMini = false;

  friend bool operator==(const HomeLayout&, const HomeLayout&) = default;
};

struct HomeReceipt {
  std::string text;
  std::string_view symbol;

  friend bool operator==(const HomeReceipt&, const HomeReceipt&) = default;
};

// How a recent session's card names the workflow it was used for.
struct RecentRowOperation {
  std::string_view symbol;
  // Empty for a screen that is no workflow.
  std::string_view name;

  friend bool operator==(const RecentRowOperation&, const RecentRowOperation&) = default;
};

struct CurrentSessionCardContent {
  std::string title;
  std::string subtitle;
  std::string_view helpText;
  // The card is enabled only while live.
  bool isLive = false;

  friend bool operator==(const CurrentSessionCardContent&, const CurrentSessionCardContent&) = default;
};

class HomeScreenRules final {
 public:
  HomeScreenRules() = delete;

  static constexpr std::string_view kSessionPickerErrorTitle = "Couldn't open that session";
  static constexpr std::string_view kProToolsNotRunningTitle = "Pro Tools isn't running";

  static HomeLayout layout(LayoutWidth width);

  // The receipt shown for a while after a status refresh found `connection`.
  static HomeReceipt receipt(const ProToolsConnection& connection);

  // The current-session card in `connection`. `needsPath` is set for the Organize card, which
  // cannot load a session that was never saved (`sessionHasPath` false); `formatLine` is the open
  // session's format line.
  static CurrentSessionCardContent currentSessionCard(const ProToolsConnection& connection, bool needsPath,
                                                      bool sessionHasPath, const std::string& formatLine);

  // "48 kHz · 24-bit": the sample rate in whole kilohertz when within 0.05 of one, else with one
  // decimal, then the bit depth.
  static std::string formatLine(double sampleRate, long long bitDepth);

  // The icon and badge of a recent session reopened in `operation`.
  static RecentRowOperation recentOperation(AppState operation);

  // "Today · 3 tracks": the day the session was opened, then its track count ("1 track").
  static std::string recentSubtitle(const std::string& dayPart, std::uint64_t tracksCount);

  // The message asking to launch Pro Tools before reopening a recent session of `operation`.
  static std::string proToolsNotRunningMessage(AppState operation, const std::string& sessionName);
};

}  // namespace orvin2
