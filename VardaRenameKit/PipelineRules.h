// PipelineRules: the rules that decide which of a name's hits name its instrument.
//
// Run by Pipeline::run after hit collection, in this order: checkGeneralParticular,
// checkIntersections, applyStrongRule, checkSameGroup. They encode the knowledge base's vocabulary:
// an instrument entry with option main is the general term of its category and gives way to any
// particular term of the same category; categorizable hits only name the instrument when nothing
// else does; an instrument hit beats an overlapping general-info hit; a strong hit wins outright;
// several hits of one category become one.
//
// Every rule changes its lists in place and may change hits in place (seen by every list holding
// them). Hits are compared by identity. Pure otherwise; any thread, on lists of its own.
#pragma once

#include "VardaRenameKit/Hit.h"

#include <vector>

namespace varda::rename {

class PipelineRules {
 public:
  PipelineRules() = delete;

  // Instrument hits of category PERCUSSION become DRUMS; a general (main) term is dropped when a
  // particular term of its category occurs, before or after it; with no instrument hit left, the
  // categorizable hits are promoted (only the first weak one when they span two or more
  // categories); categorizable hits not promoted go to the end of the general-info list. The
  // categorizable list is empty afterwards.
  static void checkGeneralParticular(std::vector<HitRef>& instruments, std::vector<HitRef>& categorizable,
                                     std::vector<HitRef>& generalInfo);

  // Appends to `list` a copy of `hit` with no option and score 0.
  static void promote(const Hit& hit, std::vector<HitRef>& list);

  // Among neighbours in start order that overlap, an instrument hit beats a general-info hit; two
  // of one kind keep the one with the longer keyword (the later one on a tie). Losers leave both
  // lists.
  static void checkIntersections(std::vector<HitRef>& instruments, std::vector<HitRef>& generalInfo);

  // The first strong instrument hit becomes the only one; the others move to the end of the
  // general-info list.
  static void applyStrongRule(std::vector<HitRef>& instruments, std::vector<HitRef>& generalInfo);

  // Two or more instrument hits all of one category become one merged hit (entry id -1, instrument
  // and category the category, keywords joined with spaces, range [0, 0]).
  static void checkSameGroup(std::vector<HitRef>& instruments);
};

}  // namespace varda::rename
