// HomeSessionSource: what the home screen's session loader needs of the panel's session manager:
// opening a session file in Pro Tools, reading the open session's arrangement, the session open
// now, and where a load's failure and its loaded tracks are recorded.
//
// The panel graph implements it over its SessionManager; tests fake it. openSession and
// sessionArrangement (and refreshSession) block and run on a worker thread, they throw on failure (CancellationError
// once `stop` is requested); the other members are called on the GUI thread and never throw.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

class HomeSessionSource {
 public:
  virtual ~HomeSessionSource() = default;

  // Returns once Pro Tools has `sessionFile` open and readable (launching Pro Tools if needed).
  virtual void openSession(const std::filesystem::path& sessionFile, std::stop_token stop) = 0;
  // The open session's tracks with their clips, in the session's order.
  virtual std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token stop) = 0;

  // Reads again which session Pro Tools has open (blocks; never throws).
  virtual void refreshSession(std::stop_token stop) = 0;

  virtual std::optional<varda::protools::SessionInfo> currentSession() const = 0;
  // Publishes the failure of the panel's own load (a cancellation is ignored).
  virtual void reportLoadFailure(std::exception_ptr error) = 0;
  // The baseline of a later organize: the tracks that reached the editor and their folded pairs.
  virtual void recordLoadedTracks(std::vector<std::string> trackNames, std::vector<StereoTrackPair> pairs) = 0;
  // Beside that baseline, the order the editor lists those tracks in once loaded.
  virtual void recordLoadedEditorOrder(std::vector<std::string> /*trackNames*/) {}
};

}  // namespace orvin2
