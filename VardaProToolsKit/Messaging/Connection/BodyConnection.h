// BodyConnection: the body of RegisterConnection, naming who registers; and its Reply, which carries
// the connection's session id that every later request of the client sends in its header.
//
// Plain values; copy them on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyConnection {
  // Both as the caller of connect gives them; both written, in this order, even when empty.
  std::string company_name;
  std::string application_name;

  platform::Value encode() const;

  // PTSL's reply to RegisterConnection (read only).
  struct Reply {
    // Absent when the key is missing or null. Any other non-text value makes the reply unreadable
    // (decode fails), and the registration then keeps the session id it had.
    std::optional<std::string> session_id;

    static Reply decode(const platform::Decoder& decoder);
  };
};

}  // namespace varda::protools
