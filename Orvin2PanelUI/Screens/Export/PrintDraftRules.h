// PrintDraftRules: how the print editor's draft is made from a print and turned back into one when
// the user saves: the layout table, the range, the whole-mix rule and the print's new fields.
//
// The export screen model's beginEdit and commitDraft use these; the filing of the saved print into
// its bucket stays with the model. Pure; any thread.
#pragma once

#include <optional>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/PrintDraftFields.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

// The default per-print audio format: WAV, interleaved, 24-bit, 44,100 Hz, audio tail on,
// normalising off, MP3 quality high, everything else off or unset.
MultipleAudioFormat defaultAudioFormat();

// The layout a print's format reads back as.
PrintLayout layoutOf(const Format& format);
// The format a layout saves as; individual files never in mute mode nor for the whole mix.
Format formatOf(PrintLayout layout, Mode mode, bool isWholeMix);

// The draft the editor opens on for `print`; categories no longer among `liveCategoryIDs` dropped.
PrintDraftFields draftFromPrint(const Print& print, const std::set<std::string>& liveCategoryIDs);

// What saving decides beyond the draft itself.
struct DraftSaveInputs {
  // The session tracks the draft names, in session order (empty for the whole mix).
  std::vector<varda::protools::Track> tracks;
  // The categories the print keeps (empty for the whole mix).
  std::vector<ExportCategory> categories;
  // The print is filed as a favourite (it then keeps no tracks).
  bool favorite = false;
  // The print being edited; none when creating.
  const Print* editing = nullptr;
  // The number of listed prints, favourites included (a new print's index): the first one made
  // beside four favourites is "Print 5".
  std::int64_t listedCount = 0;
  // The name already made unique when creating (see freePrintName); trimmed when editing.
  std::string name;
};
Print printFromDraft(const PrintDraftFields& draft, const DraftSaveInputs& inputs);

// The draft's name trimmed of spaces and tabs at both ends; line breaks stay.
std::string trimmedDraftName(const std::string& name);

}  // namespace orvin2
