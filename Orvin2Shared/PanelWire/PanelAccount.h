// PanelAccount: the signed-in user as the helper's account replies carry it.
//
// The panel also remembers the last signed-in account as JSON with the same keys. Keys: "userId"
// and "email", both always written and both required on reading. A plain value.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelAccount {
  std::string userId;  // the account back-end's identifier of the user
  std::string email;

  static PanelAccount decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAccount&, const PanelAccount&) = default;
};

}  // namespace orvin2
