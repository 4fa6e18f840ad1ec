// ScriptedClient: a scripting client connected over a ScriptedTransport to a host of a chosen
// version, for the tests of the client's operations. It remembers how many requests the
// connection cost, so a test sees exactly what its operation sent afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Support/ScriptedTransport.h"

namespace testsupport {

// Host versions the tests name: before 2025.6, from 2025.6 and from 2025.10.
inline constexpr PTSLVersion k2024_10{2024, 10, 0};
inline constexpr PTSLVersion k2025_6{2025, 6, 0};
inline constexpr PTSLVersion k2025_10{2025, 10, 0};

// What a LogCapture filters on to see the kit's scripting log.
inline platform::LogFilter ptslLogs() {
  return {.subsystem = std::string(varda::protools::kPtslLogSubsystem),
          .category = std::string(varda::protools::kPtslLogCategory)};
}

// A host generation the tests run against; `version` absent is a host that never told its version.
struct HostCase {
  std::string name;
  std::optional<PTSLVersion> version;
};

// The host versions whose behaviour differs for the operations: unknown, before 2025.6, from
// 2025.6 and from 2025.10.
inline std::vector<HostCase> hostCases() {
  return {{"unknown", std::nullopt},
          {"2024.10.0", PTSLVersion{2024, 10, 0}},
          {"2025.6.0", PTSLVersion{2025, 6, 0}},
          {"2025.10.0", PTSLVersion{2025, 10, 0}}};
}

// A failed reply whose error payload holds one entry of `type` with `message`.
inline PTSLResponse failedReply(const std::string& type, const std::string& message) {
  return reply("", R"({"errors":[{"command_error_type":")" + type + R"(","command_error_message":")" + message +
                       R"(","is_warning":false}]})",
               PTSLTaskStatus::failed);
}

// Pro Tools' refusal of a command because no session is open.
inline PTSLResponse noOpenSessionReply() { return failedReply("PT_NoOpenedSession", "No session is open"); }

struct ScriptedClient {
  explicit ScriptedClient(std::optional<PTSLVersion> hostVersion)
      : transport(std::make_shared<ScriptedTransport>(hostVersion)),
        client(std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", 31416, transport, "test",
                                                                  varda::protools::PTSLHeaderVersion::current)) {
    client->connect("Varda!", "Orvin 2");
    connectionRequests = transport->requests().size();
  }

  // The requests sent after the connection.
  std::vector<PTSLRequest> sent() const {
    const auto all = transport->requests();
    return std::vector<PTSLRequest>(all.begin() + static_cast<std::ptrdiff_t>(connectionRequests), all.end());
  }
  std::vector<PTSLCommand> sentCommands() const {
    std::vector<PTSLCommand> commands;
    for (const auto& request : sent()) commands.push_back(request.command);
    return commands;
  }

  std::shared_ptr<ScriptedTransport> transport;
  std::shared_ptr<varda::protools::GRPCPTSLClient> client;
  std::size_t connectionRequests = 0;
};

// Runs `call` and checks that it fails with exactly `expected`.
inline void expectFailure(const std::function<void()>& call, const varda::protools::PTSLError& expected) {
  try {
    call();
    ADD_FAILURE() << "no failure, expected " << expected.description();
  } catch (const varda::protools::PTSLError& error) {
    EXPECT_EQ(error, expected) << error.description();
  }
}

}  // namespace testsupport
