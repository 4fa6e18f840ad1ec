/*
 * Flattens a template read error into a code and one text, and rebuilds the error from them.
 * from() picks the code by the error's kind and puts the payload of that kind into the detail;
 * toReadError() runs the same mapping backwards. Both have to know the same codes: one added to
 * from() alone would come back as a plain read failure. The list of missing parts is the only
 * payload that needs packing, which joined() and splitDroppingEmpty() do.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateErrorFrame.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

constexpr char kSeparator = '\n';

// Puts the separator between parts only, so an empty list gives the empty text. Nothing is
// escaped: parts must hold no line feed, since such a part would come back as two.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) text.push_back(kSeparator);
    text += parts[index];
  }
  return text;
}

std::vector<std::string> splitDroppingEmpty(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each round takes the text up to the next separator, or to the end when none is left. For "a",
  // two line feeds and "b" (size 4) it keeps 0 to 1, drops the empty piece at 2 and keeps 3 to 4;
  // start then becomes 5, past the size, and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find(kSeparator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

PanelTemplateErrorFrame frame(std::string_view code, std::string detail) {
  return PanelTemplateErrorFrame{std::string(code), std::move(detail)};
}

}  // namespace

PanelTemplateErrorFrame PanelTemplateErrorFrame::from(const SessionTemplateReadError& error) {
  using Kind = SessionTemplateReadError::Kind;
  switch (error.kind()) {
    case Kind::templateFolderNotWritable:
      return frame(kTemplateFolderNotWritable, error.detail());
    case Kind::createSessionFailed:
      return frame(kCreateSessionFailed, error.detail());
    case Kind::readFailed:
      return frame(kReadFailed, error.detail());
    case Kind::readIncomplete:
      return frame(kReadIncomplete, joined(error.missing()));
    case Kind::sessionNotRestored:
      return frame(kSessionNotRestored, error.path());
    case Kind::proToolsUnavailable:
      return frame(kProToolsUnavailable, {});
  }
  return frame(kReadFailed, error.detail());  // unreachable: every case is handled above
}

PanelTemplateErrorFrame PanelTemplateErrorFrame::readFailed(std::string description) {
  return frame(kReadFailed, std::move(description));
}

SessionTemplateReadError PanelTemplateErrorFrame::toReadError() const {
  if (code == kProToolsUnavailable) return SessionTemplateReadError::proToolsUnavailable();
  if (code == kTemplateFolderNotWritable) return SessionTemplateReadError::templateFolderNotWritable(detail);
  if (code == kCreateSessionFailed) return SessionTemplateReadError::createSessionFailed(detail);
  if (code == kSessionNotRestored) return SessionTemplateReadError::sessionNotRestored(detail);
  if (code == kReadIncomplete) return SessionTemplateReadError::readIncomplete(splitDroppingEmpty(detail));
  // Reached by kReadFailed itself, which has no test of its own above, as well as by unknown
  // codes.
  return SessionTemplateReadError::readFailed(detail);
}

PanelTemplateErrorFrame PanelTemplateErrorFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelTemplateErrorFrame{decoder.decode("code", std::string{}), decoder.decode("detail", std::string{})};
}

platform::Value PanelTemplateErrorFrame::encode() const {
  return platform::KeyedEncoder().encode("code", code).encode("detail", detail).value();
}

}  // namespace orvin2
