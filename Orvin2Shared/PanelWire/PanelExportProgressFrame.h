// PanelExportProgressFrame: one progress report of an export run, as it travels from the helper to
// the panel inside the detail of the kit's progress body.
//
// The helper builds one from each ExportProgress its export reports (from) and wraps it in a kit
// progress body whose completed and total counts are progressCompleted() and progressTotal(); the
// panel decodes it and reports the same six values as an ExportProgress (toExportProgress). Every
// report carries absolute counts, not increments.
//
// Every key is always written and decodes to its default when missing: "totalBounces",
// "completedBounces" (0), "currentPrintName", "currentFormat" (empty text), "printIndex",
// "printCount" (0). A key of the wrong kind fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace orvin2 {

struct PanelExportProgressFrame {
  std::int64_t totalBounces = 0;
  std::int64_t completedBounces = 0;
  std::string currentPrintName;
  std::string currentFormat;
  std::int64_t printIndex = 0;
  std::int64_t printCount = 0;

  // Helper side: the six values copied, unchecked.
  static PanelExportProgressFrame from(const ExportProgress& progress);
  // Panel side; never fails: the six values copied back.
  ExportProgress toExportProgress() const;

  // The counts of the kit progress body that carries this frame: completedBounces raised to at
  // least 0, and totalBounces raised to at least 1. The frame keeps its own, unclamped values.
  std::uint64_t progressCompleted() const;
  std::uint64_t progressTotal() const;

  // Helper side: the kit progress body that carries this frame, with the counts above and the
  // frame's bytes as its detail; empty detail bytes when the frame cannot be encoded.
  varda::panelkit::PanelProgress panelProgress() const;
  // Panel side: the frame a progress frame's payload carries, the kit body first and then its
  // detail; nothing when either does not decode (empty detail included), and the panel drops that
  // report.
  static std::optional<PanelExportProgressFrame> fromProgressPayload(std::span<const std::uint8_t> payload);

  static PanelExportProgressFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelExportProgressFrame&, const PanelExportProgressFrame&) = default;
};

}  // namespace orvin2
