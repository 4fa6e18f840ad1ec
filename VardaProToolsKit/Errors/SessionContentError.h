// SessionContentError: why the session-info repository refuses to read a session's arrangement
// although Pro Tools answered: the session's content is of a kind the system cannot follow.
//
// Raised by the repository's arrangement read; the session managers catch it and show the user
// their own explanation. The error carries no text of its own: what() is the case name, for logs.
//
// A plain value: copy, compare, hash and throw it on any thread.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace varda::protools {

class SessionContentError : public std::exception {
 public:
  enum class Kind {
    // The session's clips or files come from an AAF file, which cannot be followed to audio files.
    aafMediaNotSupported,
  };

  static SessionContentError aafMediaNotSupported() noexcept { return SessionContentError(Kind::aafMediaNotSupported); }

  Kind kind() const noexcept { return kind_; }
  // "aafMediaNotSupported".
  const char* what() const noexcept override { return "aafMediaNotSupported"; }

  friend bool operator==(const SessionContentError& a, const SessionContentError& b) noexcept {
    return a.kind_ == b.kind_;
  }

 private:
  explicit SessionContentError(Kind kind) noexcept : kind_(kind) {}

  Kind kind_;
};

}  // namespace varda::protools

template <>
struct std::hash<varda::protools::SessionContentError> {
  std::size_t operator()(const varda::protools::SessionContentError& error) const noexcept {
    return std::hash<int>{}(static_cast<int>(error.kind()));
  }
};
