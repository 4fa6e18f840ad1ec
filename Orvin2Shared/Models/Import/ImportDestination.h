// ImportDestination: where an import goes: into the session open in Pro Tools, into a new empty
// session, into an existing session file, or into a new session made from a session template
// installed in Pro Tools or from a template file.
//
// The import screen model builds it from the user's choices, the import job payload carries it to
// the helper, and the helper's session manager gets the destination ready before the import runs.
// The value only describes the destination; it has no behaviour beyond equality and coding.
//
// Coded form: an object with exactly one key, the case's name ("currentSession", "newSession",
// "existingSession", "template", "templateFile"), holding an object with the case's values under
// their labels (an empty object for the current session). Every value is required; locations are
// file URL texts.
//
// A plain value: copyable, comparable; safe to use from any thread.
#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <variant>

#include "Platform/Paths/FileUrl.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// Texts of the cases compare under canonical equivalence (a composed and a decomposed accent are
// the same name); locations compare as URLs (platform::FileUrl's equality).
struct ImportDestination {
  // The session open in Pro Tools when the job runs.
  struct CurrentSession {
    friend bool operator==(const CurrentSession&, const CurrentSession&) { return true; }
  };
  // A new empty session called `name` inside `folder`.
  struct NewSession {
    std::string name;
    platform::FileUrl folder;
    friend bool operator==(const NewSession& a, const NewSession& b);
  };
  // The session file at `url`.
  struct ExistingSession {
    platform::FileUrl url;
    friend bool operator==(const ExistingSession&, const ExistingSession&) = default;
  };
  // A new session called `sessionName` inside `folder`, made from the session template named
  // `templateName` in Pro Tools' template group `group` (which may be empty text). Coded under
  // "group", "template", "sessionName" and "folder".
  struct Template {
    std::string group;
    std::string templateName;
    std::string sessionName;
    platform::FileUrl folder;
    friend bool operator==(const Template& a, const Template& b);
  };
  // A new session called `sessionName` inside `folder`, made from the session template file at
  // `url`.
  struct TemplateFile {
    platform::FileUrl url;
    std::string sessionName;
    platform::FileUrl folder;
    friend bool operator==(const TemplateFile& a, const TemplateFile& b);
  };

  using Case = std::variant<CurrentSession, NewSession, ExistingSession, Template, TemplateFile>;

  // The case and its values. Default: the current session.
  Case destination;

  ImportDestination() = default;
  // A destination of the case `value`: ImportDestination(ImportDestination::ExistingSession{url}).
  template <class C>
    requires std::constructible_from<Case, C&&>
  ImportDestination(C&& value) : destination(std::forward<C>(value)) {}

  // The case's values, or null when the destination is another case.
  template <class C>
  const C* as() const {
    return std::get_if<C>(&destination);
  }

  // Exactly one known case key must be present (others are ignored), else typeMismatch "Invalid
  // number of keys found, expected one."; its value must be an object holding every value of the
  // case with the right kind (keyNotFound, typeMismatch), and a location must be a file URL text
  // (dataCorrupted "Invalid URL string.").
  static ImportDestination decode(const platform::Decoder& decoder);
  // Writes the one case key and every value of the case, in the order of the fields above.
  platform::Value encode() const;

  // The same case with equal values.
  friend bool operator==(const ImportDestination&, const ImportDestination&) = default;
};

}  // namespace orvin2
