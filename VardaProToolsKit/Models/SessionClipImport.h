// SessionClipImport: one clip placed on a track of the open session's arrangement: the audio file
// it plays, where it starts on the session timeline, how long it runs and from which point of its
// file it plays.
//
// The session-info text parser makes these from Pro Tools' exported text (which knows names, files
// and timeline positions but not where in its file a clip begins); the arrangement refiner then
// corrects the source start and length from Pro Tools' clip list. Whoever needs a session's
// arrangement (a bounce's timeline bounds, opening a session into the panel) reads them. They live
// in memory only and are never stored or sent.
//
// A plain value: built with all fields at once, copied freely, never changed in place; compare and
// copy it on any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace varda::protools {

struct SessionClipImport {
  // The audio file the clip plays.
  std::filesystem::path fileURL;
  // Seconds from the session start.
  double startTime = 0;
  // Seconds; absent when the length is not known.
  std::optional<double> duration;
  // Seconds into the file at which the clip begins playing; 0 until the clip list supplies it.
  double sourceStart = 0;
  // The clip's name as Pro Tools shows it: the key that joins the text to the clip list.
  std::string clipName;

  // Equal when the files spell the same path text exactly, the times are numerically equal (so a
  // not-a-number time equals nothing, the clip itself included), the durations are both absent or
  // both present and numerically equal, and the names are equal.
  friend bool operator==(const SessionClipImport& a, const SessionClipImport& b) {
    return a.fileURL.native() == b.fileURL.native() && a.startTime == b.startTime && a.duration == b.duration &&
           a.sourceStart == b.sourceStart && a.clipName == b.clipName;
  }
};

}  // namespace varda::protools
