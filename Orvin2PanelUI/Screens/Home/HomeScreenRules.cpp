/*
 * Maps a layout width, a Pro Tools state or a recent operation to the measures, symbols and
 * sentences Home shows, by plain switches that keep nothing between calls. HomeScreenModel gathers
 * the live facts, passes them in and converts the results for the view.
 */
#include "Orvin2PanelUI/Screens/Home/HomeScreenRules.h"

#include <cmath>
#include <cstdio>

namespace orvin2 {

namespace {

constexpr std::string_view kReadingSessionHelp = "Orvin is reading the session currently open in Pro Tools.";

}  // namespace

HomeLayout HomeScreenRules::layout(LayoutWidth width) {
  // Starts from the member defaults, which are the regular width's values; each case overrides
  // only what differs. Compact therefore keeps the regular margins and drop zone and only drops
  // parts and stacks the workflows.
  HomeLayout layout;
  switch (width) {
    case LayoutWidth::regular:
      break;
    case LayoutWidth::compact:
      layout.showsTitle = false;
      layout.showsRecents = false;
      layout.workflowsInRow = false;
      break;
    case LayoutWidth::narrow:
      layout.outerMargin = 26;
      layout.verticalPadding = 16;
      // Twice the vertical padding of 16, just as the regular 60 is twice 30; a change to one
      // calls for the other.
      layout.minimumHeightInset = 32;
      layout.showsHeader = false;
      layout.showsTitle = false;
      layout.showsRecents = false;
      layout.workflowsInRow = false;
      layout.workflowSpacing = 14;
      layout.headingToContent = 10;
      layout.dropZoneHeight = 120;
      layout.dropZoneMinimumHeight = 120;
      layout.isMini = true;
      break;
  }
  return layout;
}

HomeReceipt HomeScreenRules::receipt(const ProToolsConnection& connection) {
  switch (connection.kind) {
    case ProToolsConnection::Kind::session:
      return {"Reading “" + connection.sessionName + "”.", "checkmark.circle"};
    case ProToolsConnection::Kind::noSession:
      return {"Pro Tools is running — open a session in it.", "info.circle"};
    case ProToolsConnection::Kind::notConnected:
      break;
  }
  return {"Pro Tools isn’t open. Launch it, then check again.", "exclamationmark.circle"};
}

CurrentSessionCardContent HomeScreenRules::currentSessionCard(const ProToolsConnection& connection, bool needsPath,
                                                              bool sessionHasPath, const std::string& formatLine) {
  switch (connection.kind) {
    case ProToolsConnection::Kind::notConnected:
      return {"Pro Tools Not Connected", "Launch Pro Tools to connect",
              "Pro Tools isn't running. Launch it and open a session to organize or export it.", false};
    case ProToolsConnection::Kind::noSession:
      return {"No Session Open", "Open a session in Pro Tools",
              "Pro Tools is running. Open a session in it to organize or export it.", false};
    case ProToolsConnection::Kind::session:
      break;
  }
  // Reached only with a session open. The card keeps the session's name but is not live, and the
  // hint to save takes the place of the format line.
  if (needsPath && !sessionHasPath) {
    return {connection.sessionName, "Save the session in Pro Tools first", kReadingSessionHelp, false};
  }
  return {connection.sessionName, formatLine, kReadingSessionHelp, true};
}

std::string HomeScreenRules::formatLine(double sampleRate, long long bitDepth) {
  const double kilohertz = sampleRate / 1000.0;
  const double whole = std::round(kilohertz);
  char rate[64];
  // Whatever "%.1f" would print with a needless ".0" is printed whole. 44100 gives 44.1, which is
  // 0.1 from 44, so "44.1"; 47952 gives 47.952, which is 0.048 from 48, so "48".
  if (std::fabs(kilohertz - whole) < 0.05) {
    std::snprintf(rate, sizeof rate, "%.0f", whole);
  } else {
    std::snprintf(rate, sizeof rate, "%.1f", kilohertz);
  }
  return std::string(rate) + " kHz · " + std::to_string(bitDepth) + "-bit";
}

RecentRowOperation HomeScreenRules::recentOperation(AppState operation) {
  switch (operation) {
    case AppState::organize:
      return {"square.grid.2x2", "Organize"};
    case AppState::exportScreen:
      return {"tray.and.arrow.up", "Export"};
    case AppState::import:
      return {"tray.and.arrow.down", "Import"};
    // Named instead of covered by a default, so a compiler that checks switches can point out a
    // newly added state. The model also sends unknown operation names here, as the dashboard.
    case AppState::dashboard:
    case AppState::processing:
      break;
  }
  return {"clock", ""};
}

std::string HomeScreenRules::recentSubtitle(const std::string& dayPart, std::uint64_t tracksCount) {
  // Only exactly 1 takes the singular; 0 gives "0 tracks".
  return dayPart + " · " + std::to_string(tracksCount) + (tracksCount == 1 ? " track" : " tracks");
}

std::string HomeScreenRules::proToolsNotRunningMessage(AppState operation, const std::string& sessionName) {
  // Every operation but an export reads as Organize. An import does not get this far, because
  // openRecent lets it through without the dialog.
  const std::string workflow = operation == AppState::exportScreen ? "Export" : "Organize";
  return workflow + " works on the session Pro Tools has open. Orvin will launch Pro Tools and open “" + sessionName +
         "” to continue.";
}

}  // namespace orvin2
