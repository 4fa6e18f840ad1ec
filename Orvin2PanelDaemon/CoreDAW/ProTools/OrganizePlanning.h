// OrganizePlanning: what an organize job does to the tracks already in the open session, decided
// before the workstation is touched: which session track each job name stands for, which removed
// tracks may be deleted, which tracks get Strip Silence with which settings, and the wanted order.
//
// The organize run (ProToolsOrganizeRun) asks these rules and then carries their answers out.
//
// Two keys match names. The name key of a track name is the name without a trailing channel-format
// tag (ProToolsNameMatching::strippingFormatTag), lower-cased: "Kick (Stereo)", "kick" and "KICK"
// share "kick". The category key of a category name is ImportCategoryDefault::normalizedLabel:
// "Vocals", " vocal " and "VOCALS" share "vocal".
//
// A namespace of static pure functions: no state, no failure; any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/Models/Import/CategoryNameMap.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class OrganizePlanning final {
 public:
  OrganizePlanning() = delete;

  // Follows a requested name that matches no audio track of the session.
  static constexpr std::string_view kNotFoundSuffix = " (not found)";

  // A job track and the name of the session track that carries it now.
  struct OrganizedPair {
    Instrument instrument;
    std::string track;
  };

  // A track's category and its session name, in the order the job lists its tracks.
  struct CategorizedName {
    std::string category;
    std::string name;

    friend bool operator==(const CategorizedName&, const CategorizedName&) = default;
  };

  struct DeletionPlan {
    // Session audio tracks to delete, in request order.
    std::vector<std::string> deletable;
    // Requested names that match no audio track, each followed by kNotFoundSuffix, in request order.
    std::vector<std::string> notFound;

    friend bool operator==(const DeletionPlan&, const DeletionPlan&) = default;
  };

  // The name key of a track or row name.
  static std::string nameKey(std::string_view name);

  // One session name (or none) per job name, in job order. Each session track is claimed by at
  // most one job name: among the session tracks sharing a job name's key, the one spelled exactly
  // like it wins, else the topmost still unclaimed.
  static std::vector<std::optional<std::string>> resolveOrganizeTargets(const std::vector<std::string>& oldNames,
                                                                        const std::vector<std::string>& sessionNames);

  // Partitions `requested` into session audio tracks to delete and names not found. A name is
  // deletable only when an audio track is spelled exactly like it (each track answers one request):
  // a track that only shares its name key, a folder or any other non-audio track is not found.
  static DeletionPlan planTrackDeletions(const std::vector<std::string>& requested,
                                         const std::vector<varda::protools::Track>& sessionTracks);

  // The Strip Silence settings of each pair's category (matched by category key), in pair order;
  // pairs whose category has none are left out. Of two category names with one key, the first in
  // the map's order keeps it.
  static std::vector<ProToolsStripSilence::TrackParams> organizeStripSilenceTargets(
      const std::vector<OrganizedPair>& pairs, const CategoryNameMap<StripSilenceParams>& paramsByCategory);

  // The wanted top-to-bottom order: the names as given. The category order is already reflected in
  // the job's track order and does not change the answer.
  static std::vector<std::string> organizeTrackOrder(const std::vector<CategorizedName>& tracks,
                                                     const std::vector<std::string>& categoryOrder);
};

}  // namespace orvin2
