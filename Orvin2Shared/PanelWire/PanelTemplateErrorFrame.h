// PanelTemplateErrorFrame: why a template read failed, or the warning beside a read that produced
// content, as the helper's template reply carries it: a code naming the SessionTemplateReadError
// case and a detail with its payload.
//
// The helper builds it from the reader's error (from); the panel turns it back (toReadError), which
// never fails: the code is matched exactly, and a code it does not know (letter case counts) is
// read as readFailed with the detail, so only the code is lost. The missing parts of readIncomplete
// travel joined with line feeds and come back split, empty parts dropped.
// Keys: "code" and "detail", always written, the empty text when missing. A plain value.
#pragma once

#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateErrorFrame {
  // The codes the helper writes, one per SessionTemplateReadError case.
  static constexpr std::string_view kTemplateFolderNotWritable = "templateFolderNotWritable";
  static constexpr std::string_view kCreateSessionFailed = "createSessionFailed";
  static constexpr std::string_view kReadFailed = "readFailed";
  static constexpr std::string_view kReadIncomplete = "readIncomplete";
  static constexpr std::string_view kSessionNotRestored = "sessionNotRestored";
  static constexpr std::string_view kProToolsUnavailable = "proToolsUnavailable";

  std::string code;
  // The case's text, the missing parts joined with line feeds, the session path, or empty.
  std::string detail;

  // Helper side.
  static PanelTemplateErrorFrame from(const SessionTemplateReadError& error);
  // Helper side, for a read that failed with an error of another kind: readFailed with the error's
  // description.
  static PanelTemplateErrorFrame readFailed(std::string description);
  // Panel side; never fails.
  SessionTemplateReadError toReadError() const;

  static PanelTemplateErrorFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateErrorFrame&, const PanelTemplateErrorFrame&) = default;
};

}  // namespace orvin2
