// ProToolsNameMatching: the rules by which the system compares names read from the workstation.
//
// The workstation names one thing differently depending on where it is read: a track name may end
// in a channel-format tag ("Kick (Stereo)"), an output or bus read from the Edit window may carry
// an "Active." or "Inactive." note and doubled spaces, an output may be listed with or without a
// parenthesised suffix ("Mix" against "Mix (Stereo)"), and folder names come from both the
// scripting interface and the accessibility reading in different letter case. Every part of the
// helper and the panel that looks up tracks, outputs or folders by name goes through these rules,
// so both programs compare alike: the import, organize and export runs, the route resolver, the
// template reader, the solo-source walk, the export and import screens.
//
// Texts are UTF-8; ill-formed bytes are read as U+FFFD. Lower-casing is the full,
// locale-independent Unicode mapping; lengths count user-perceived characters. "White space" here
// is the horizontal set (spaces and tabs, no line breaks).
//
// Pure functions without state: none fails, and any thread may call them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ProToolsNameMatching final {
 public:
  ProToolsNameMatching() = delete;

  // The channel-format tags a track name may end in, in lower case.
  static constexpr std::array<std::string_view, 16> kFormatTags = {
      "mono", "stereo", "lcr",   "quad",  "lcrs",  "5.0",   "5.1",   "6.0",
      "6.1",  "7.0",    "7.1",   "7.0.2", "7.1.2", "7.0.4", "7.1.4", "9.1.6"};

  // The folders that one reading of the session knows and the other does not, each list sorted
  // in code-point order (case-sensitive), duplicates of an input list kept.
  struct FolderDiscrepancies {
    // Folders of the scripting interface that the accessibility reading did not find.
    std::vector<std::string> unreadByAX;
    // Folders the accessibility reading found that the scripting interface does not know.
    std::vector<std::string> unknownToPTSL;

    friend bool operator==(const FolderDiscrepancies&, const FolderDiscrepancies&) = default;
  };

  // `name` trimmed of white space, less its final parenthesised group when that group is the last
  // thing in the name and holds one of kFormatTags (any letter case, white space around it
  // allowed); what stands before it is trimmed again. One tag per call: "Vox (Stereo) (Mono)"
  // gives "Vox (Stereo)". "Bass (DI)" and "Kick (Stereo) x" stay as they are (trimmed).
  static std::string strippingFormatTag(std::string_view name);

  // The name under which `requested` exists among `liveOutputs` (the session's outputs and buses,
  // in the order read), or nothing. Both sides are compared in their scrubbed form
  // (RouteOutput::scrubbedName). The first live name that passes decides:
  //   - equal ignoring letter case: the live name (scrubbed);
  //   - the live name is the request followed by " (" ... ")": the request (scrubbed);
  //   - the request is the live name followed by " (" ... ")": the live name (scrubbed).
  // The parenthesised suffix may hold anything; "Mix(Stereo)" (no blank) and "Mix Bus" do not
  // match "Mix".
  static std::optional<std::string> resolvedMixSourceName(std::string_view requested,
                                                          const std::vector<std::string>& liveOutputs);

  // The tracks of `tracks`, in their order, whose name is in `sessionNames`. Names compare exactly
  // (letter case and spaces count) under canonical equivalence; every track of a present name is
  // kept.
  static std::vector<varda::protools::Track> tracksPresentInSession(const std::vector<varda::protools::Track>& tracks,
                                                                    const std::unordered_set<std::string>& sessionNames);

  // Compares the folder names read through the scripting interface with those whose I/O the
  // accessibility reading found, ignoring letter case; each result keeps its own side's spelling.
  static FolderDiscrepancies folderDiscrepancies(const std::vector<std::string>& ptslFolders,
                                                 const std::vector<std::string>& axFolders);
};

}  // namespace orvin2
