// TrackWidthChange: what Track > Change Track Width does to the session model: which selected
// audio tracks it concerns and how one of them takes the other width. Its clips stay: on a stereo
// track a clip of a mono file plays on both sides, on a mono track a clip of a stereo file plays its
// first channel (the bounce renderer's rules), and a clip laid on one channel of a stereo track
// plays whole once the track is mono. Its inserts go (the stand-in's one insert gain is reset) and
// a default input follows the width.
//
// Pure functions over a SessionDocument; callers hold the session store's lock.
#pragma once

#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin::ui {

class TrackWidthChange {
 public:
  TrackWidthChange() = delete;

  static constexpr std::string_view kMono = "TF_Mono";
  static constexpr std::string_view kStereo = "TF_Stereo";

  // The selected audio tracks whose format is not `format`, in session order.
  static std::vector<std::string> candidates(const SessionDocument& session, std::string_view format);
  // Gives the track `name` the format `format`; false when there is no such audio track or it has
  // that format already.
  static bool convert(SessionDocument& session, const std::string& name, std::string_view format);
};

}  // namespace standin::ui
