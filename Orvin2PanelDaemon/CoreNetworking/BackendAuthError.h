// BackendAuthError: why an account operation of the back-end queries failed, with the sentence the
// panel shows the user for it.
//
// Thrown by SupabaseQueries for every failure of its throwing operations; the account service puts
// sentence() into the reply's failure field unchanged. what() is the sentence too.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvin2 {

class BackendAuthError : public std::runtime_error {
 public:
  enum class Kind {
    weakPassword,        // the back-end refused the password as too weak (message())
    invalidCredentials,  // the back-end refused the e-mail and password
    network,             // no answer: no connection, host not found, time-out, ...
    serverUnavailable,   // the back-end answered with a server failure or a rate limit (5xx, 429)
    emailTaken,          // an account with this e-mail already exists
    invalidCode,         // the e-mailed code is wrong, expired or not accepted
    rateLimited,         // too many code e-mails in a short time
    unknown,             // anything else
  };

  static constexpr std::string_view kWeakPasswordText = "That password is too weak.";
  static constexpr std::string_view kInvalidCredentialsText = "Incorrect email or password. Please try again.";
  static constexpr std::string_view kNetworkText = "Can't reach the server. Check your connection and try again.";
  static constexpr std::string_view kServerUnavailableText =
      "Our server is having trouble right now. Please try again in a few minutes.";
  static constexpr std::string_view kEmailTakenText = "An account with this email already exists. Sign in instead.";
  static constexpr std::string_view kInvalidCodeText =
      "That code isn't right or has expired. Check the email and try again.";
  static constexpr std::string_view kRateLimitedText = "Please wait a moment before requesting another code.";
  static constexpr std::string_view kUnknownText = "Something went wrong. Check your connection and try again.";

  // `message` is kept for weakPassword only (the back-end's explanation; may be empty).
  explicit BackendAuthError(Kind kind, std::string message = {});

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  // The user-facing sentence: the back-end's message for weakPassword (kWeakPasswordText when it
  // is empty), the kind's constant otherwise.
  std::string sentence() const;

  friend bool operator==(const BackendAuthError& a, const BackendAuthError& b) {
    return a.kind_ == b.kind_ && a.message_ == b.message_;
  }

 private:
  static std::string sentenceOf(Kind kind, const std::string& message);

  Kind kind_;
  std::string message_;
};

}  // namespace orvin2
