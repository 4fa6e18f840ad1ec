/*
 * Builds template read errors whose user text is fixed at construction. Each factory hands the
 * private constructor its case and the payload that case uses, leaving the other payloads empty.
 * The constructor stores them and has messageFor() join the payload to the case's wording. As the
 * message follows entirely from the kind and payloads, equality can leave it out.
 */
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace orvin2 {
namespace {

// The messages use typographic apostrophes (U+2019).
constexpr std::string_view kTemplateFolderNotWritable =
    "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: ";
constexpr std::string_view kCreateSessionFailed = "Pro Tools couldn\u2019t create a session from this template: ";
constexpr std::string_view kReadFailed = "Couldn\u2019t read the template\u2019s tracks: ";
// Opening, joined parts and closing make up one message; the closing brings its own full stop, so
// the parts need none.
constexpr std::string_view kReadIncompleteOpening =
    "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: ";
constexpr std::string_view kReadIncompleteSeparator = "; ";
constexpr std::string_view kReadIncompleteClosing =
    ". Make sure the Pro Tools Edit window is open, then load the template again.";
constexpr std::string_view kSessionNotRestored =
    "The template was read, but your session couldn\u2019t be reopened. Reopen it by hand: ";
constexpr std::string_view kProToolsUnavailable =
    "Open a session in Pro Tools, then use the current session as your template.";

// Receives every payload but reads just the one belonging to `kind`; the text is appended as
// given, so a detail of "disk full" ends the message with "folder: disk full".
std::string messageFor(SessionTemplateReadError::Kind kind, const std::string& detail,
                       const std::vector<std::string>& missing, const std::string& path) {
  using Kind = SessionTemplateReadError::Kind;
  switch (kind) {
    case Kind::templateFolderNotWritable: return std::string(kTemplateFolderNotWritable) + detail;
    case Kind::createSessionFailed: return std::string(kCreateSessionFailed) + detail;
    case Kind::readFailed: return std::string(kReadFailed) + detail;
    case Kind::readIncomplete: {
      std::string message(kReadIncompleteOpening);
      // The separator goes before each part except the first, so none trails: "tracks" and
      // "routing" give "Still unread: tracks; routing. Make sure…". An empty list adds nothing
      // between opening and closing.
      for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) message += kReadIncompleteSeparator;
        message += missing[i];
      }
      message += kReadIncompleteClosing;
      return message;
    }
    case Kind::sessionNotRestored: return std::string(kSessionNotRestored) + path;
    case Kind::proToolsUnavailable: return std::string(kProToolsUnavailable);
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

}  // namespace

SessionTemplateReadError::SessionTemplateReadError(Kind kind, std::string detail, std::vector<std::string> missing,
                                                   std::string path)
    : kind_(kind), detail_(std::move(detail)), missing_(std::move(missing)), path_(std::move(path)) {
  // Built from the members, not the parameters, which have already been moved from at this point.
  message_ = messageFor(kind_, detail_, missing_, path_);
}

SessionTemplateReadError SessionTemplateReadError::templateFolderNotWritable(std::string detail) {
  return SessionTemplateReadError(Kind::templateFolderNotWritable, std::move(detail), {}, {});
}

SessionTemplateReadError SessionTemplateReadError::createSessionFailed(std::string detail) {
  return SessionTemplateReadError(Kind::createSessionFailed, std::move(detail), {}, {});
}

SessionTemplateReadError SessionTemplateReadError::readFailed(std::string detail) {
  return SessionTemplateReadError(Kind::readFailed, std::move(detail), {}, {});
}

SessionTemplateReadError SessionTemplateReadError::readIncomplete(std::vector<std::string> missing) {
  return SessionTemplateReadError(Kind::readIncomplete, {}, std::move(missing), {});
}

// The path travels in its own field, so detail() stays empty for this case.
SessionTemplateReadError SessionTemplateReadError::sessionNotRestored(std::string path) {
  return SessionTemplateReadError(Kind::sessionNotRestored, {}, {}, std::move(path));
}

SessionTemplateReadError SessionTemplateReadError::proToolsUnavailable() {
  return SessionTemplateReadError(Kind::proToolsUnavailable, {}, {}, {});
}

}  // namespace orvin2
