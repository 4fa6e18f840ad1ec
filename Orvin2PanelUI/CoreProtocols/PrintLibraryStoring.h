// PrintLibraryStoring: how the print library manager reaches the library file: a whole snapshot
// read, a whole snapshot written. Tests put an in-memory store in its place.
//
// Neither operation reports failure: a store logs what went wrong and hands back what it could
// read. load() runs on the GUI thread, save() and keepBackup() on the manager's background
// persister, one at a time; an implementation must allow a load to overlap a save.
#pragma once

namespace orvin2 {

struct PrintLibrarySnapshot;

class PrintLibraryStoring {
 public:
  virtual ~PrintLibraryStoring() = default;

  // The stored library; the empty snapshot when there is none or none could be read.
  virtual PrintLibrarySnapshot load() = 0;
  // Replaces the stored library with `snapshot`.
  virtual void save(const PrintLibrarySnapshot& snapshot) = 0;
  // Keeps a copy of the stored library as it is now, replacing an older copy, before a change that
  // drops prints the user saved. Does nothing when there is nothing stored.
  virtual void keepBackup() = 0;
};

}  // namespace orvin2
