// QueueJobKind: what a queued job does, with everything needed to run it: an export with its
// ExportJobPayload, or an import with its ImportJobPayload. There is no organize case: an organize
// is an import whose payload has `isOrganize` set.
//
// Built into both processes with the payloads; only the panel's queue holds it, inside a QueueJob.
// Coded as an object with exactly one key, "export" or "importJob", holding an object whose "_0"
// holds the payload. A plain value.
#pragma once

#include <string_view>
#include <variant>

#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"
#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct QueueJobKind {
  static constexpr std::string_view kExportKey = "export";
  static constexpr std::string_view kImportJobKey = "importJob";
  // The key of an enumeration case's unlabelled value.
  static constexpr std::string_view kPayloadKey = "_0";

  // The case, in declaration order: an export, or an import (or organize).
  std::variant<ExportJobPayload, ImportJobPayload> payload;

  const ExportJobPayload* exportPayload() const { return std::get_if<ExportJobPayload>(&payload); }
  const ImportJobPayload* importPayload() const { return std::get_if<ImportJobPayload>(&payload); }
  // An import job whose payload asks for an organize.
  bool isOrganize() const {
    const auto* imported = importPayload();
    return imported != nullptr && imported->isOrganize;
  }

  // Exactly one of "export" and "importJob" must be present (other keys are ignored), else
  // typeMismatch "Invalid number of keys found, expected one."; its value must be an object with a
  // "_0" (keyNotFound otherwise) that decodes as that case's payload. Other keys beside "_0" are
  // ignored.
  static QueueJobKind decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  // The same case with equal payloads.
  friend bool operator==(const QueueJobKind&, const QueueJobKind&) = default;
};

}  // namespace orvin2
