// SettingsDraft: the session-level print settings the export screen edits while the user works:
// naming, bounce method, default mix source, audio formats, import back into the session and the
// destination; and the rules around it (built from stored export data, formats aligned to the
// session, the session's bounce folder, the per-print overrides summary).
//
// The export screen model holds one as its `settings`; the print settings page edits it and the job
// builder reads it. Nothing here writes the stored defaults. A plain value and pure functions.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Export/ExportLocation.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct SettingsDraft {
  std::string baseFileName;
  std::string fileSuffix;
  NamingStyle namingStyle = NamingStyle::titleCased;
  Method method = Method::offline;
  std::optional<RouteOutput> mixSource;
  std::vector<MultipleAudioFormat> formats{MultipleAudioFormat{}};
  bool addToProject = false;
  PrintImportPosition addToProjectPosition = PrintImportPosition::sessionStart;
  ExportLocation location{false, std::string(), false};

  friend bool operator==(const SettingsDraft&, const SettingsDraft&) = default;
};

// The draft stored export data gives: its naming, method, mix source, formats (one default format
// when it has none) and location; an empty custom folder takes `defaultFolder` when one is stored.
SettingsDraft settingsDraft(const ExportData& data, const std::optional<std::filesystem::path>& defaultFolder);

// Every format with the session's sample rate and bit depth, whatever its file type.
std::vector<MultipleAudioFormat> formatsRealigned(std::vector<MultipleAudioFormat> formats, std::int64_t sampleRate,
                                                  std::int64_t bitDepth);

// "Bounced Files" beside the session file; nothing is created.
std::filesystem::path sessionBounceDirectory(const std::filesystem::path& sessionFile);

// "1 has per-print overrides.", "2 have per-print overrides." or "None have per-print overrides.",
// counting the selected prints that set their own mix source.
std::string overridesSummary(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected);

}  // namespace orvin2
