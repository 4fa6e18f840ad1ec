// The records of the shared models library that the "decode any record" fuzz target feeds, and the
// one operation it needs of each: decode a document as the record and encode the record again.
//
// A fuzz input names its record by position in kModelRecords (its first byte, modulo the table's
// size), and so do the committed seed files: add new records at the end and never reorder, or the
// seeds start feeding the wrong records. Lists appear where a settings document or the print
// library stores a list of records.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Classification/AudioInfo.h"
#include "Orvin2Shared/Models/Classification/Candidate.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Export/ExportLocation.h"
#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"
#include "Orvin2Shared/Models/Export/MarkerRange.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Platform/Paths/FileUrl.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/InstrumentType.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"
#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"
#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2::fuzzing {

struct ModelRecord {
  std::string_view name;
  // The record read from `document` and written back into a value tree; nothing when the document
  // does not decode as the record (a DecodingError). Any other exception escapes.
  std::optional<platform::Value> (*reencode)(const platform::Value& document);
};

template <class T>
std::optional<platform::Value> reencode(const platform::Value& document) {
  std::optional<T> record;
  try {
    record.emplace(platform::decodeValue<T>(document));
  } catch (const platform::DecodingError&) {
    return std::nullopt;
  }
  return platform::encodeValue(*record);
}

inline constexpr ModelRecord kModelRecords[] = {
    {"AudioClassification", &reencode<AudioClassification>},
    {"AudioInfo", &reencode<AudioInfo>},
    {"Candidate", &reencode<Candidate>},
    {"ExportCategory", &reencode<ExportCategory>},
    {"ExportData", &reencode<ExportData>},
    {"ExportLocation", &reencode<ExportLocation>},
    {"MarkerEndpoint", &reencode<MarkerEndpoint>},
    {"MarkerRange", &reencode<MarkerRange>},
    {"MultipleAudioFormat", &reencode<MultipleAudioFormat>},
    {"Print", &reencode<Print>},
    {"Format", &reencode<Format>},
    {"platform::FileUrl", &reencode<platform::FileUrl>},
    {"ImportCategoryDefault", &reencode<ImportCategoryDefault>},
    {"ImportDestination", &reencode<ImportDestination>},
    {"Instrument", &reencode<Instrument>},
    {"InstrumentType", &reencode<InstrumentType>},
    {"MultiTrackImportData", &reencode<MultiTrackImportData>},
    {"ProToolsTemplateContent", &reencode<ProToolsTemplateContent>},
    {"SessionMeter", &reencode<SessionMeter>},
    {"StereoContentRules", &reencode<StereoContentRules>},
    {"StereoTrackPair", &reencode<StereoTrackPair>},
    {"StripSilenceParams", &reencode<StripSilenceParams>},
    {"ExportJobPayload", &reencode<ExportJobPayload>},
    {"ImportJobPayload", &reencode<ImportJobPayload>},
    {"QueueJob", &reencode<QueueJob>},
    {"QueueJobKind", &reencode<QueueJobKind>},
    {"RouteOutput", &reencode<RouteOutput>},
    {"ExportCategoryList", &reencode<std::vector<ExportCategory>>},
    {"ImportCategoryDefaultList", &reencode<std::vector<ImportCategoryDefault>>},
    {"PrintList", &reencode<std::vector<Print>>},
};

inline constexpr std::size_t kModelRecordCount = std::size(kModelRecords);

// The second byte of an input: even for a JSON document, odd for a binary property list.
enum class DocumentFormat { json, propertyList };

}  // namespace orvin2::fuzzing
