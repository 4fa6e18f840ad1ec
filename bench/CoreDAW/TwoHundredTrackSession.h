// The 200-track session the helper's track-list benches measure against: 40 tracks at the top,
// then 10 basic folders of 16 tracks each, without clips. Names count from 1 ("Top 01",
// "Group 01", "G01 Track 01").
#pragma once

#include <fmt/format.h>

#include <string>

#include "StandIns/ProTools/SessionDocument.h"

namespace benchsession {

constexpr int kTopLevel = 40;
constexpr int kFolders = 10;
constexpr int kPerFolder = 16;

inline std::string topName(int index) { return fmt::format("Top {:02}", index + 1); }
inline std::string folderName(int index) { return fmt::format("Group {:02}", index + 1); }
inline std::string memberName(int folder, int index) {
  return fmt::format("G{:02} Track {:02}", folder + 1, index + 1);
}

// Replaces the session's tracks and clips with the 200-track arrangement.
inline void arrange(standin::SessionDocument& session) {
  session.tracks.clear();
  session.clips.clear();
  for (int t = 0; t < kTopLevel; ++t) {
    session.tracks.push_back(standin::StandInTrack{.id = fmt::format("top-{}", t), .name = topName(t)});
  }
  for (int f = 0; f < kFolders; ++f) {
    session.tracks.push_back(standin::StandInTrack{
        .id = fmt::format("folder-{}", f), .name = folderName(f), .type = "TT_BasicFolder", .format = "TF_Unknown"});
    for (int m = 0; m < kPerFolder; ++m) {
      session.tracks.push_back(standin::StandInTrack{
          .id = fmt::format("member-{}-{}", f, m), .name = memberName(f, m), .parent = folderName(f)});
    }
  }
}

}  // namespace benchsession
