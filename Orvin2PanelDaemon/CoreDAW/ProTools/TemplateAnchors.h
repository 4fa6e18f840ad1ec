// TemplateAnchors: what each track of a job is tied to on the workstation's side: the template
// track it is matched onto, the track preset it recalls, and the live session track that stands for
// its template track (its anchor).
//
// A job carries these ties as names, per track (Instrument::templateTrack) or per category
// (MultiTrackImportData::templateTrackByCategory, compared by ImportCategoryDefault::
// normalizedLabel). Each operation here returns a resolver, a function from an instrument to an
// optional name that captures its maps and touches the workstation no more:
//   - templateReference: the template track (match-template mode only);
//   - presetReference: the track preset (track-preset mode only);
//   - templateAnchorResolver: the session track bearing the chosen name (any mode but routing; in
//     track-preset mode a preset name finds a track only when one bears that name). The
//     instrument import places a track without a routing folder next to its anchor.
// A per-track choice wins over the category's; a per-track choice that is empty means none (it does
// not fall back to the category). Session tracks are found by matching key (the name less a
// trailing channel-format tag, lower-cased); of two with one key the first in session order wins.
//
// The references and resolveTemplateAnchors are static and pure. templateAnchorResolver reads the
// session's track list once, on the job's thread; a failed read counts as an empty session. Nothing
// here logs, throws or reports to the user.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"

namespace orvin2 {

class TemplateAnchors {
 public:
  using Resolver = std::function<std::optional<std::string>(const Instrument&)>;
  // Template track name (as given) to the session track's name (as in the session).
  using AnchorMap = std::map<std::string, std::string>;

  // The context's collaborators must outlive the object.
  explicit TemplateAnchors(ProToolsJobContext context);

  // The template track of each instrument; none for every instrument unless the job matches
  // templates.
  static Resolver templateReference(const MultiTrackImportData& data);
  // The track preset of each instrument; none for every instrument unless the job recalls presets.
  static Resolver presetReference(const MultiTrackImportData& data);

  // Each template name whose matching key a session track has, mapped to the first such session
  // track (`sessionNames` in session order); names without one are left out.
  static AnchorMap resolveTemplateAnchors(const std::vector<std::string>& templateTracks,
                                          const std::vector<std::string>& sessionNames);

  // The anchor of each instrument. In routing mode, or when the job names no template track at all,
  // none for every instrument and nothing is read.
  Resolver templateAnchorResolver(const MultiTrackImportData& data, std::stop_token stop = {}) const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
