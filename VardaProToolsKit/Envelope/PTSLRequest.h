// PTSLRequest and PTSLResponse: one request as the client core hands it to the transport, and one
// reply as the transport returns it. They are the boundary between the client, which knows commands
// and JSON bodies, and the transport, which knows gRPC and the published request and response
// headers.
//
// Plain values; copy them between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaProToolsKit/Envelope/PTSLTaskStatus.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace varda::protools {

struct PTSLRequest {
  // The client's task counter after it was incremented for this request: 1, 2, 3, ...
  std::int64_t taskId = 0;
  PTSLCommand command = PTSLCommand::registerConnection;
  // The connection id Pro Tools gave at registration; empty before.
  std::string sessionId;
  // The body text; empty for commands without a body and for the event stream's request.
  std::string bodyJSON;
  PTSLHeaderVersion headerVersion = PTSLHeaderVersion::current;
};

struct PTSLResponse {
  // The reply body as Pro Tools sent it; may be empty.
  std::string bodyJSON;
  // The error payload; present only when Pro Tools sent a non-empty one.
  std::optional<std::string> errorJSON;
  std::optional<PTSLTaskStatus> status;
  // The Pro Tools version the reply header announces; present only for a header version above 0.
  std::optional<PTSLVersion> hostVersion;

  // Reads the body into a reply record (a type with `static T decode(const platform::Decoder&)`,
  // unknown keys ignored). Fails with PTSLError::commandFailed "Empty PTSL response body" for an
  // empty body, and "Malformed PTSL response body: " followed by the reader's description when the
  // text is not JSON or does not read as the record. Throws nothing else.
  template <class Reply>
  Reply decodeBody() const;

 private:
  [[noreturn]] static void failMalformed(const std::exception& error);
};

template <class Reply>
Reply PTSLResponse::decodeBody() const {
  if (bodyJSON.empty()) throw PTSLError::commandFailed("Empty PTSL response body");
  try {
    const platform::Value value = platform::JsonCoding::read(bodyJSON);
    return Reply::decode(platform::Decoder(value));
  } catch (const PTSLError&) {
    throw;
  } catch (const std::exception& error) {
    failMalformed(error);
  }
}

}  // namespace varda::protools
