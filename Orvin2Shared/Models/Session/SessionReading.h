// SessionReading: the answer of one look at Pro Tools: the open session's facts, no session open,
// Pro Tools unreachable, or a session that could not be read.
//
// SessionProbing produces it and the session manager compares successive readings to notice that
// the open session changed. Never stored or sent. A plain value.
#pragma once

#include <optional>
#include <utility>

#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

class SessionReading {
 public:
  enum class Kind {
    // Pro Tools answered with an open session.
    open,
    // Pro Tools answered but has no session open.
    noSession,
    // Pro Tools could not be reached: not running, or the scripting connection failed.
    proToolsUnreachable,
    // Pro Tools was reached but reading the session failed in some other way.
    unreadable,
  };

  static SessionReading open(varda::protools::SessionInfo session) { return SessionReading(Kind::open, std::move(session)); }
  static SessionReading noSession() { return SessionReading(Kind::noSession, std::nullopt); }
  static SessionReading proToolsUnreachable() { return SessionReading(Kind::proToolsUnreachable, std::nullopt); }
  static SessionReading unreadable() { return SessionReading(Kind::unreadable, std::nullopt); }

  Kind kind() const { return kind_; }
  // The facts of an open session; null for the other cases.
  const varda::protools::SessionInfo* session() const { return session_ ? &*session_ : nullptr; }

  // The same case and, for open sessions, equal facts (name, path, sample rate and bit depth).
  friend bool operator==(const SessionReading&, const SessionReading&) = default;

 private:
  SessionReading(Kind kind, std::optional<varda::protools::SessionInfo> session)
      : kind_(kind), session_(std::move(session)) {}

  Kind kind_;
  std::optional<varda::protools::SessionInfo> session_;  // present exactly when kind_ is open
};

}  // namespace orvin2
