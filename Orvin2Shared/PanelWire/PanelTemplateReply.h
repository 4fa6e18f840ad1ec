// PanelTemplateReply: the helper's answer to a template read: the content with an optional
// warning, or a failure.
//
// The helper fills it from the read's outcome or error (succeeded, failed, readFailed); the
// panel's template reader turns it into the read's result with toOutcome(). Keys: "content",
// "warning" and "failure", each written only when present and absent when missing. A plain value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadOutcome.h"
#include "Orvin2Shared/PanelWire/PanelTemplateContentFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateErrorFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateReply {
  // The readFailed text of a reply that holds neither content nor failure.
  static constexpr std::string_view kNoContentText = "the Orvin 2 helper returned no template content";

  std::optional<PanelTemplateContentFrame> content;
  std::optional<PanelTemplateErrorFrame> warning;
  std::optional<PanelTemplateErrorFrame> failure;

  // Helper side: the content, with the outcome's warning when it has one.
  static PanelTemplateReply succeeded(const SessionTemplateReadOutcome& outcome);
  // Helper side: the read threw a SessionTemplateReadError.
  static PanelTemplateReply failed(const SessionTemplateReadError& error);
  // Helper side: the read threw an error of another kind, described by `description`.
  static PanelTemplateReply readFailed(std::string description);

  // Panel side. A failure wins even beside content and is thrown as its SessionTemplateReadError;
  // content gives the outcome, with the warning's error when there is one; a reply with neither
  // throws readFailed with kNoContentText.
  SessionTemplateReadOutcome toOutcome() const;

  static PanelTemplateReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateReply&, const PanelTemplateReply&) = default;
};

}  // namespace orvin2
