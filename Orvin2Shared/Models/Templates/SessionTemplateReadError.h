// SessionTemplateReadError: why a template read ended without content, or what went wrong beside a
// read that still produced content, with the message the user is shown.
//
// Template readers throw it (the reader that drives Pro Tools, and the panel's adapter that asks
// the helper to run it and rebuilds the helper's error from its code and detail); a successful
// read may carry one as its warning (SessionTemplateReadOutcome). Six cases; two errors are equal
// when they are the same case with equal payloads. The message (also what() returns) is the only
// text for the user: there is no separate reason, suggestion or help anchor.
//
// A plain value, copyable and safe to pass between threads.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace orvin2 {

class SessionTemplateReadError : public std::exception {
 public:
  enum class Kind {
    // Placing the template into Pro Tools' Session Templates folder failed.
    templateFolderNotWritable,
    // Pro Tools did not create a session from the template.
    createSessionFailed,
    // Reading the template's tracks failed.
    readFailed,
    // Parts of the template stayed unread, so nothing was applied or saved.
    readIncomplete,
    // The template was read but the user's session was not reopened.
    sessionNotRestored,
    // No session is open in Pro Tools to serve as the template.
    proToolsUnavailable,
  };

  // `detail` is the underlying reason, shown after the case's opening sentence.
  static SessionTemplateReadError templateFolderNotWritable(std::string detail);
  static SessionTemplateReadError createSessionFailed(std::string detail);
  static SessionTemplateReadError readFailed(std::string detail);
  // `missing` names the parts that stayed unread, in the order they are listed to the user.
  static SessionTemplateReadError readIncomplete(std::vector<std::string> missing);
  // `path` is the user's session that is to be reopened by hand.
  static SessionTemplateReadError sessionNotRestored(std::string path);
  static SessionTemplateReadError proToolsUnavailable();

  Kind kind() const { return kind_; }
  // The reason of templateFolderNotWritable, createSessionFailed and readFailed; empty otherwise.
  const std::string& detail() const { return detail_; }
  // The unread parts of readIncomplete; empty otherwise.
  const std::vector<std::string>& missing() const { return missing_; }
  // The session path of sessionNotRestored; empty otherwise.
  const std::string& path() const { return path_; }

  // The user's message, with the payload put in.
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  friend bool operator==(const SessionTemplateReadError& a, const SessionTemplateReadError& b) {
    return a.kind_ == b.kind_ && a.detail_ == b.detail_ && a.missing_ == b.missing_ && a.path_ == b.path_;
  }

 private:
  SessionTemplateReadError(Kind kind, std::string detail, std::vector<std::string> missing, std::string path);

  Kind kind_;
  std::string detail_;
  std::vector<std::string> missing_;
  std::string path_;
  std::string message_;
};

}  // namespace orvin2
