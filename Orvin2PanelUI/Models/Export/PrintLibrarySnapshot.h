// PrintLibrarySnapshot: the whole print library at one moment: the favourite prints, the saved
// export presets, the dismissed suggestions, the archive of favourites and each session's own
// (custom) prints.
//
// The print library manager takes one from its state for every write, and the store turns it into
// the library file and back. A plain value.
//
// Stored form (a property-list dictionary; all six keys written on every save):
//   "favorites"            array of Print records (each keeps its "id")
//   "presets"              array of ExportPreset records
//   "dismissedCategoryIDs" array of texts, a set (repeats collapse; order carries no meaning)
//   "archivedFavorites"    array of Print records
//   "isFavoritesArchived"  Boolean
//   "sessionPrints"        array of dictionaries, one per session that has prints of its own:
//                          "sessionFile" (the session file's path, a text) and "prints" (array of
//                          Print records, in the order the session lists them)
// Reading is tolerant element by element (decodeTolerantly): a missing or null key takes its empty
// default, and a key or element that cannot be read is left out and named in the problems, so one
// damaged favourite never costs the others. Keys other than the six are ignored, so a file written
// before sessions kept their prints reads as before (with no session prints), and a reader that
// knows only the first five still reads this one.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Export/ExportPreset.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PrintLibrarySnapshot {
  std::vector<Print> favorites;
  std::vector<ExportPreset> presets;
  std::set<std::string> dismissedCategoryIDs;
  std::vector<Print> archivedFavorites;
  bool isFavoritesArchived = false;
  // Each session's own prints, by the session file's path; a session without any has no entry.
  std::map<std::string, std::vector<Print>> sessionPrints;

  // What a tolerant read gave, and what it had to leave out.
  struct Decoded;

  // No prints (favourite, archived or a session's), presets or dismissals, and the flag false.
  bool isEmpty() const;

  platform::Value encode() const;
  // Throws DecodingError (typeMismatch) only when `value` is not a dictionary; everything else that
  // cannot be read is reported in `problems`, one line per key or element left out, with its
  // coding path and the reason.
  static Decoded decodeTolerantly(const platform::Value& value);

  friend bool operator==(const PrintLibrarySnapshot&, const PrintLibrarySnapshot&) = default;
};

struct PrintLibrarySnapshot::Decoded {
  PrintLibrarySnapshot snapshot;
  std::vector<std::string> problems;
};

}  // namespace orvin2
