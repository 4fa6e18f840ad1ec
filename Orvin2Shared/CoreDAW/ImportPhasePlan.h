// ImportPhasePlan: which phases an import or organize job passes through, in which order.
//
// The command router builds the plan of an import job before it prepares the destination, the
// session manager builds the plan of an organize job in its organize entry, and the import and
// organize runs build it again from the same data; being a pure function of the job's data and
// kind, every builder of one job arrives at the same list. The panel shows it as the job's
// checklist.
#pragma once

#include <vector>

#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/ImportPhase.h"

namespace orvin2 {

// The plan of an import (`isOrganize` false) or organize of `data`. Always begins with
// preparingSession, connecting; no phase appears twice.
std::vector<ImportPhase> importPhasePlan(const MultiTrackImportData& data, bool isOrganize);

// Whether the job's strip-silence step will have work: some track's category matches a key of
// `data.stripSilenceParams` once both are folded the same way (lower-cased, trimmed of spaces and
// tabs, a trailing "s" dropped from texts longer than three characters).
bool stripsSilence(const MultiTrackImportData& data);

}  // namespace orvin2
