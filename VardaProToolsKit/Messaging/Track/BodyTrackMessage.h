// BodyTrackMessage: the body of GetTrackList, asking for all tracks of the open session or only
// the selected ones, in one page.
//
// The track queries build it with its one constructor; it is written only, never read (the reply
// is read by the track queries). The filter token depends on the host version: "All" and
// "Selected" before Pro Tools 2025.6 (and for an unknown host), "TLFilter_All" and
// "TLFilter_Selected" from then on. Plain values; copy them on any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Track/Pagination.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodyTrackMessage {
  // One entry of the filter list.
  struct Filter {
    // A PTSL track-list filter token.
    std::string filter;
    // False in every body the system sends.
    bool is_inverted = false;

    platform::Value encode() const;
  };

  // The body the system sends: one filter, all tracks or (with `selectedOnly`) the selected ones,
  // in the spelling `hostVersion` expects, not inverted; additive; limit 0, offset 0.
  BodyTrackMessage(const HostVersion& hostVersion, bool selectedOnly);

  std::vector<Filter> track_filter_list;
  bool is_filter_list_additive = true;
  Pagination pagination_request;

  // Every key always written, in field order.
  platform::Value encode() const;
};

}  // namespace varda::protools
