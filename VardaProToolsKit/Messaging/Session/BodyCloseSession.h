// BodyCloseSession: the body of CloseSession, saying whether Pro Tools saves the session first.
//
// Written only, never read; the flag is written whether true or false. A plain value; copy it on
// any thread.
#pragma once

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyCloseSession {
  bool save_on_close = false;

  // {"save_on_close":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
