// SupabaseAuthError: a failure of the account back-end's authentication API that is not a
// transport failure: the back-end refused the request, or answered something the client cannot
// use.
//
// Thrown by SupabaseAuthClient; SupabaseQueries turns it into the helper's BackendAuthError.
// Transport failures are platform::HttpError and cancellation is platform::CancellationError, never
// this type. what() names the kind, the back-end's error code and the HTTP status; it never holds a
// token, a password or a response body.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvin2 {

class SupabaseAuthError : public std::runtime_error {
 public:
  enum class Kind {
    api,                 // the back-end answered with an error status (errorCode(), status())
    weakPassword,        // the back-end refused the password as too weak (message())
    sessionMissing,      // the operation needs a signed-in session and there is none
    unexpectedResponse,  // a success status whose body is not what the API promises
  };

  // An error answer: the back-end's error code ("invalid_credentials", "email_exists", ...; empty
  // when the answer named none), the HTTP status and the back-end's message text.
  static SupabaseAuthError api(std::string errorCode, int status, std::string message);
  static SupabaseAuthError weakPassword(int status, std::string message);
  static SupabaseAuthError sessionMissing();
  static SupabaseAuthError unexpectedResponse(std::string_view detail);

  Kind kind() const { return kind_; }
  const std::string& errorCode() const { return errorCode_; }
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  // The kind's name as code ("api", "weakPassword", ...), for log entries.
  std::string_view kindName() const;

  // Whether the back-end answered with a server failure or a rate limit (5xx or 429): the request
  // may succeed later, and the answer says nothing about what was sent.
  bool isServerFailure() const { return kind_ == Kind::api && (status_ >= 500 || status_ == 429); }

 private:
  SupabaseAuthError(Kind kind, std::string errorCode, int status, std::string message, std::string_view detail);

  Kind kind_;
  std::string errorCode_;
  int status_;
  std::string message_;
};

}  // namespace orvin2
