// AccountServiceError: the account service's own failures (as opposed to the back-end's and the
// loopback listener's), each with the sentence the panel shows for it.
//
// Thrown inside PanelAccountService and turned into the reply's failure text there; what() is the
// sentence.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvin2 {

class AccountServiceError : public std::runtime_error {
 public:
  enum class Kind {
    missing,            // a field the action needs is absent or empty (field())
    googleUnavailable,  // browser sign-in is switched off, or its address cannot be built
    offline,            // a row read cannot be sent: unusable address, or no answer
    server,             // a row read was answered, but not with 200 and a JSON array of objects
  };

  static constexpr std::string_view kMissingTextPrefix = "The extension was asked to sign in without ";
  static constexpr std::string_view kGoogleUnavailableText = "Google sign-in is not available right now.";
  static constexpr std::string_view kOfflineText = "Can't reach the server. Check your connection and try again.";
  static constexpr std::string_view kServerText = "The server did not answer. Try again in a moment.";

  // A request without `field` ("email", "password", "code"): "… without email.".
  static AccountServiceError missing(std::string_view field);
  explicit AccountServiceError(Kind kind);

  Kind kind() const { return kind_; }
  const std::string& field() const { return field_; }

 private:
  AccountServiceError(Kind kind, std::string field, std::string sentence);

  Kind kind_;
  std::string field_;
};

}  // namespace orvin2
