// ProToolsTemplateTrackMatcher: puts imported tracks onto copies of the template tracks the user
// assigned them to, for the template-matching step of import and organize runs.
//
// match() groups the requests by template track, checks once that the workstation shows its
// English interface (its dialogs are driven by their English titles), and runs matchGroup() on each
// group: read the tracks, choose the track to copy (ProToolsTemplateMatcherRecords::seed), make one
// copy per usable import in one Duplicate gesture (ProToolsTrackDuplication), find the copies, give
// each the width of its import, move the import's clips onto it, delete the emptied import and give
// the copy the import's name (ProToolsTemplateTrackWork). Every step is read back; what cannot be
// done is undone as far as possible (unused copies deleted) and reported as a warning beginning
// "Match template", and the imports concerned stay as imported.
//
// Failure behaviour: never throws (a gate re-entry, a programming error, excepted); everything ends
// in the outcome's warnings and the automation log.
//
// Threads: built by the caller for one job over collaborators that must outlive it; keeps no state
// between calls. A stop is honoured before each group and before each pair's clip move; work under
// way finishes on its own terms. Each gesture sequence takes the workstation gate for itself (see
// the parts); the reads take none.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMatcherRecords.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTemplateTrackMatcher {
 public:
  using Request = ProToolsTemplateMatcherRecords::Request;
  using Group = ProToolsTemplateMatcherRecords::Group;
  using Outcome = ProToolsTemplateMatcherRecords::Outcome;
  using Pair = ProToolsTemplateMatcherRecords::Pair;
  // Called after each group with (groups done, groups).
  using Progress = std::function<void(int done, int total)>;

  static constexpr std::string_view kNotEnglishWarning =
      "Match template: Pro Tools' interface isn't English, so its Duplicate dialog couldn't be driven — tracks were "
      "left as imported";

  // The collaborators must outlive the matcher. Without a gate (tests that drive nothing else) the
  // gestures take none.
  ProToolsTemplateTrackMatcher(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                               AXUIAutomator& automator, ProToolsLanguageGate& languageGate,
                               WorkstationGate* workstationGate = nullptr);

  // The whole job: every group in turn, their outcomes merged.
  Outcome match(const std::vector<Request>& requests, const Progress& progress = {}, std::stop_token stop = {}) const;

  // One template track's imports onto copies of it.
  Outcome matchGroup(const Group& group, std::stop_token stop = {}) const;

 private:
  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  ProToolsLanguageGate* languageGate_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
