// What a user does in the stand-in program besides the helper and the panel: opening another session
// file there, as from its File menu, or saving and closing the open one. Goes over the scripting port like any other client, so the
// helper and the panel learn of it only as they would of a person's switch.
#pragma once

#include <filesystem>
#include <memory>

#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Support/StandInProcess.h"

namespace orvin2::e2e {

inline void openInStandIn(testsupport::StandInProcess& standIn, const std::filesystem::path& session) {
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn.port());
  varda::protools::GRPCPTSLClient client("127.0.0.1", standIn.port(), transport, "e2e-user",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin 2");
  client.openSession(session.string());
}

// Saving the open session as it is now and closing it, as a user answering "Save" on the way to
// another session does.
inline void saveAndCloseInStandIn(testsupport::StandInProcess& standIn) {
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn.port());
  varda::protools::GRPCPTSLClient client("127.0.0.1", standIn.port(), transport, "e2e-user",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin 2");
  client.closeSession(true);
}

}  // namespace orvin2::e2e
