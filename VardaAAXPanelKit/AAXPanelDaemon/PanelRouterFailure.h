// PanelRouterFailure: the error with which a helper's router refuses a request under an error code
// of its own choosing.
//
// The daemon server turns a thrown PanelRouterFailure into an error frame carrying exactly this
// code and message (the codec bounds the message's length when it is sent); any other exception
// from a router becomes the kit's generic router failure. Used by product routers and the server.
#pragma once

#include <stdexcept>
#include <string>

namespace varda::panelkit {

class PanelRouterFailure : public std::runtime_error {
 public:
  // Stores both texts unchanged; nothing is validated or shortened here. what() is the message.
  PanelRouterFailure(std::string code, std::string message);

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }

  // Equal when both the code and the message are equal.
  friend bool operator==(const PanelRouterFailure& a, const PanelRouterFailure& b) {
    return a.code_ == b.code_ && a.message_ == b.message_;
  }

 private:
  std::string code_;
  std::string message_;
};

}  // namespace varda::panelkit
