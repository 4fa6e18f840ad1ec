// PrintLibraryManaging: the print library (favourite prints and dismissed export categories that
// outlive a session, and each session's own prints, kept for when that session is open again) as
// the export screen model uses it.
//
// The process's PrintLibraryManager implements it (one per process, shared by every panel graph);
// the model's tests give a fake. Calls come from the GUI thread. Writes are scheduled on the
// library's own background writer: persist() and every operation that says it persists return at
// once, and nothing here waits for the file.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

class PrintLibraryManaging {
 public:
  virtual ~PrintLibraryManaging() = default;

  // The saved favourites, in saved order.
  virtual std::vector<Print> favorites() const = 0;
  // Dismissed export category ids, the default template mixes' "template-mix:" keys included.
  virtual std::set<std::string> dismissedCategoryIDs() const = 0;
  // The prints the session in `sessionFile` (its file's path) keeps of its own, in order; none for a
  // session that keeps none.
  virtual std::vector<Print> sessionPrints(const std::string& sessionFile) const = 0;
  // Keeps `prints` as that session's own and persists; an empty list forgets the session. Nothing is
  // written when they are what it keeps already.
  virtual void setSessionPrints(const std::string& sessionFile, const std::vector<Print>& prints) = 0;

  // Removes every favourite with this id, in memory; persist() stores it.
  virtual void removeFavorites(const platform::Uuid& id) = 0;
  // Adds a dismissed id in memory; true when it was not there yet.
  virtual bool insertDismissedCategoryID(const std::string& id) = 0;
  // Removes a dismissed id in memory.
  virtual void removeDismissedCategoryID(const std::string& id) = 0;

  // Schedules the write of a snapshot of the library.
  virtual void persist() = 0;
  // Reads the library again from its file, publishing only what changed.
  virtual void reload() = 0;
  // Replaces every favourite and persists; nothing happens when the list is unchanged.
  virtual void replaceFavorites(const std::vector<Print>& favorites) = 0;
  // Adds back the shipped favourites of these names whose dismissal key is not dismissed; persists.
  virtual void restoreShippedFavorites(const std::set<std::string>& names, const std::set<std::string>& dismissalKeys) = 0;
  // true: appends the print unless a favourite has its identity (then nothing is written);
  // false: removes the favourites of its identity. Persists when something changed.
  virtual void setFavorite(const Print& print, bool favorite) = 0;
  // Replaces the favourite with the print's id, else with its identity, else appends it; persists.
  virtual void updateFavorite(const Print& print) = 0;
  // Keeps one copy of the library file as it stands, before favourites are dropped from it for
  // good; later calls keep the first copy.
  virtual void keepCopyBeforeDroppingFavorites() = 0;
};

}  // namespace orvin2
