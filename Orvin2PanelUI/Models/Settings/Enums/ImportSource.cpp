/*
 * Compares two import sources, by case first and by name only for the named cases.
 */
#include "Orvin2PanelUI/Models/Settings/Enums/ImportSource.h"

#include "Platform/Text/Normalization.h"

namespace orvin2 {

bool operator==(const ImportSource& a, const ImportSource& b) {
  if (a.kind_ != b.kind_) return false;
  return a.kind_ == ImportSource::Kind::none || platform::sameText(a.name_, b.name_);
}

}  // namespace orvin2
