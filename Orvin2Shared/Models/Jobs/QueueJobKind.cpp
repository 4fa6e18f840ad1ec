/*
 * Codes the choice between an export and an import payload as one outer key naming the case, with
 * the payload nested under an inner key.
 */
#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"

#include <string>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

QueueJobKind QueueJobKind::decode(const platform::Decoder& decoder) {
  const auto [caseName, values] = decoder.oneKeyEnumeration({kExportKey, kImportJobKey});
  if (caseName == kExportKey) return QueueJobKind{values.decode<ExportJobPayload>(kPayloadKey)};
  // Any case other than export is read as an import here, so a third kind would need its own
  // branch.
  return QueueJobKind{values.decode<ImportJobPayload>(kPayloadKey)};
}

platform::Value QueueJobKind::encode() const {
  const std::string_view caseName = exportPayload() != nullptr ? kExportKey : kImportJobKey;
  platform::Value values = std::visit([](const auto& casePayload) { return casePayload.encode(); }, payload);
  return platform::KeyedEncoder()
      .nested(std::string(caseName),
              [&](platform::KeyedEncoder& encoder) { encoder.encode(std::string(kPayloadKey), std::move(values)); })
      .value();
}

}  // namespace orvin2
