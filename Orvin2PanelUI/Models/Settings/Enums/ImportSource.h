// ImportSource: where the settings that shape the current import come from: the session open in
// Pro Tools, a session template, or neither.
//
// The import screen's model holds one and sets it whenever it learns the live session's name; the
// import screens show it. Kept in memory only.
//
// A plain value. Two values are equal when they are the same case and, for the two named cases,
// their names are canonically equivalent texts (letter case matters).
#pragma once

#include <string>
#include <utility>

namespace orvin2 {

class ImportSource {
 public:
  // `sessionTemplate` is the case the import screens call "template".
  enum class Kind { liveSession, sessionTemplate, none };

  // The import follows the session open in Pro Tools, named `name`.
  static ImportSource liveSession(std::string name) { return ImportSource(Kind::liveSession, std::move(name)); }
  // The import follows the session template named `name`.
  static ImportSource sessionTemplate(std::string name) { return ImportSource(Kind::sessionTemplate, std::move(name)); }
  // The import follows neither.
  static ImportSource none() { return ImportSource(Kind::none, {}); }

  Kind kind() const { return kind_; }
  // The session's or template's name; empty for `none`.
  const std::string& name() const { return name_; }

  friend bool operator==(const ImportSource& a, const ImportSource& b);

 private:
  ImportSource(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

  Kind kind_;
  std::string name_;
};

}  // namespace orvin2
