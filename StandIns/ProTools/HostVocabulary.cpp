/*
 * Handles the two generations of token spelling, through one table of prefixes. One entry point
 * rewrites a single token to its older form; the other walks a request body and throws a refusal
 * at the first thing an older host would not know. It takes no profile, so whether the host is
 * that strict must be settled before the call.
 */
#include "StandIns/ProTools/HostVocabulary.h"

#include <fmt/format.h>
#include <algorithm>
#include <vector>

#include "StandIns/ProTools/CommandRefusal.h"

namespace standin {
namespace {

using varda::protools::PTSLCommand;

// Newer token spellings and the older spelling each stands for. An older host refuses the ones
// marked versionDependent; every host understands the others, which are mere aliases.
struct Spelling {
  std::string_view newer;
  // Empty where the older spelling has no prefix, so the newer one is simply dropped.
  std::string_view older;
  // Read by the refusal only; the rewriting to older spellings covers every row.
  bool versionDependent;
};
// Each newer prefix ends at its only underscore, so no prefix begins another and the order of rows
// does not matter. A new row should keep to that, as the first match wins.
constexpr Spelling kSpellings[] = {
    {"TLFilter_", "", true},    {"TType_", "TT_", true},         {"TFormat_", "TF_", true},
    {"TBool_", "TB_", true},    {"MDestination_", "MD_", true},  {"MLocation_", "ML_", true},
    {"SLType_", "", true},      {"ESIOType_", "ESI_", true},     {"TFFormat_", "", true},
    {"AMOptions_", "", true},   {"MPOptions_", "", true},        {"MTOptions_", "MT_", true},
    {"VMOptions_", "", true},   {"TCMOptions_", "", true},       {"SMode_", "SM_", false},
    {"IType_", "", false},      {"AOperations_", "", false},     {"EMFType_", "EM_", false},
    {"EFormat_", "EF_", false}, {"EMDFormat_", "EM_DF_", false}, {"EMFDestination_", "EM_FD_", false},
    {"SRate_", "SR_", false},   {"BDepth_", "Bit", false},       {"TTimebase_", "TTB_", false},
};

// Keys whose values are names, paths, positions or embedded JSON, never tokens.
bool isFreeText(std::string_view key) {
  // Compared as whole keys. A name such as "TType_Demo" under one of these must pass, although it
  // begins like a newer token; a key left out here would have such values refused.
  static constexpr std::string_view keys[] = {"track_name",
                                              "track_names",
                                              "current_name",
                                              "new_name",
                                              "clip_name",
                                              "session_name",
                                              "session_path",
                                              "session_location",
                                              "file_list",
                                              "destination_path",
                                              "directory",
                                              "file_name",
                                              "name",
                                              "location",
                                              "preset_path",
                                              "template_group",
                                              "template_name",
                                              "company_name",
                                              "application_name",
                                              "insertion_point_track_name",
                                              "in_time",
                                              "out_time",
                                              "play_start_marker_time",
                                              "pre_roll_start_time",
                                              "post_roll_stop_time",
                                              "event_data_json",
                                              "timecode_mapping_start_time",
                                              "timecode_value",
                                              "value",
                                              "codec_name",
                                              "container_name",
                                              "track_data_preset_path"};
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Fields an older host does not have, by command. They are looked up only at the top level of the
// body, and a command not named here has none.
std::vector<std::string_view> newerKeys(PTSLCommand command) {
  switch (command) {
    case PTSLCommand::openSession: return {"behavior_options"};
    case PTSLCommand::exportSessionInfoAsText: return {"location_type"};
    case PTSLCommand::setTimelineSelection: return {"location_type"};
    case PTSLCommand::exportMix: return {"audio_encoding_options", "start_time", "end_time"};
    default: return {};
  }
}

bool isNewerSpelling(std::string_view token) {
  // Only the prefix counts: "TBool_" with any ending is newer, while "SMode_" passes because its
  // row is not version dependent.
  return std::any_of(std::begin(kSpellings), std::end(kSpellings),
                     [&](const Spelling& s) { return s.versionDependent && token.starts_with(s.newer); });
}

// Walks the value with the key it was found under. Numbers, booleans and other kinds hold no
// tokens and pass.
void refuseNewerTokens(const platform::Value& value, std::string_view key) {
  if (const auto* s = value.stringIf()) {
    if (!isFreeText(key) && isNewerSpelling(*s)) {
      refuse("PT_InvalidParameter", fmt::format("Invalid value '{}' for field '{}'", *s, key));
    }
  } else if (const auto* a = value.arrayIf()) {
    // Elements are judged under the array's key, so each text in "track_names" is free text too.
    for (const auto& element : *a) refuseNewerTokens(element, key);
  } else if (const auto* d = value.dictionaryIf()) {
    // Each entry is judged under its own key, so a dictionary below a free text key is still
    // checked inside.
    for (const auto& [k, v] : *d) refuseNewerTokens(v, k);
  }
}

}  // namespace

std::string HostVocabulary::olderSpelling(std::string_view token) {
  for (const auto& s : kSpellings) {
    if (token.starts_with(s.newer)) {
      const std::string_view rest = token.substr(s.newer.size());
      // The general rule joins "Bit" straight to the rest, as in "BDepth_24" to "Bit24". It would
      // turn "BDepth_None" into "BitNone", so this one value gets its underscore here.
      if (s.newer == "BDepth_" && rest == "None") return "Bit_None";
      return std::string(s.older) + std::string(rest);
    }
  }
  // A token with no newer prefix, such as one already in the older spelling, comes back unchanged.
  return std::string(token);
}

void HostVocabulary::refuseNewerVocabulary(PTSLCommand command, const platform::Value& body) {
  // A body that is not a dictionary has no fields to look up, but its tokens are still checked
  // below.
  if (const auto* d = body.dictionaryIf()) {
    for (const auto key : newerKeys(command)) {
      if (d->contains(key)) refuse("PT_InvalidParameter", fmt::format("Unknown field '{}'", key));
    }
  }
  // The body itself has no key, and the empty one is not free text, so a bare string is checked as
  // a token. Fields come first, so a body with both faults is refused for its unknown field.
  refuseNewerTokens(body, "");
}

}  // namespace standin
