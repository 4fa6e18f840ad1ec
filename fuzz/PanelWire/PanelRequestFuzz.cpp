// Fuzz target of the helper's reading of the panel's requests: any payload, as the body of any
// request the panel socket carries.
//
// The first byte picks the request (modulo 10: import run, organize run, export run, template
// read, route discovery, routing retry, classification, account, analytics, shutdown), the rest is
// the frame's payload, read as the helper's router reads it. A body reads or is refused with the
// codec's one error, malformedPropertyList, which the router answers with badPayload; what reads
// writes back to a payload that reads as the same body. Route discovery never refuses (any payload
// is served, as scope "all" when it does not read) and an undecodable usage report is dropped. An
// account request shows no secret in the one form it is logged in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Orvin2Shared/PanelWire/PanelExportRequest.h"
#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"

namespace {

using namespace orvin2;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelCodecError;
using Payload = std::span<const std::uint8_t>;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "PanelRequestFuzz: %s\n", what);
  std::abort();
}

// The body in `payload` as the router decodes it, or none when the router would refuse it.
template <class Body>
std::optional<Body> decoded(Payload payload, Orvin2Command command) {
  try {
    Body body = PanelCodec::decode<Body>(payload);
    if (PanelCodec::decode<Body>(PanelCodec::encode(body)) != body) fail("a body that does not read back");
    return body;
  } catch (const PanelCodecError& error) {
    if (error.kind() != PanelCodecError::Kind::malformedPropertyList) fail("a body refused for another reason");
    const Orvin2RequestRefusal refusal =
        Orvin2RequestRefusal::badPayload(command, PanelCodecError::name(error.kind()));
    if (refusal.code != Orvin2RequestRefusal::kBadPayloadCode || refusal.message.empty()) {
      fail("a refusal that is not badPayload");
    }
    return std::nullopt;
  }
}

void readRun(Payload payload, Orvin2Command command) {
  const auto request = decoded<PanelRunRequest>(payload, command);
  if (request && request->payload.isOrganize != (command == Orvin2Command::runOrganize)) {
    (void)Orvin2RequestRefusal::payloadMismatch(command, request->payload.isOrganize);
  }
}

void readAccount(Payload payload) {
  const auto request = decoded<PanelAccountRequest>(payload, Orvin2Command::account);
  if (!request) return;
  // The request's own secrets could be any text, also one the description holds anyway; a
  // secret no other field can spell must not show.
  PanelAccountRequest marked = *request;
  static const std::string kSecret = "\x01secret-that-shows\x02";
  if (marked.password) marked.password = kSecret;
  if (marked.code) marked.code = kSecret;
  const std::string description = marked.description();
  if (description.find(kSecret) != std::string::npos) fail("an account request shows a secret");
  if ((request->password || request->code) && description.find(PanelAccountRequest::kRedacted) == std::string::npos) {
    fail("an account request with a secret does not say it is redacted");
  }
}

void readAnalytics(Payload payload) {
  try {
    const auto request = platform::decodeValue<PanelAnalyticsRequest>(platform::BinaryPropertyList::decode(payload));
    if (request.kind == PanelAnalyticsRequest::Kind::panelOpened && request.active) fail("a panel opening that is active");
  } catch (const platform::DecodingError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Payload payload(data + 1, size - 1);
  switch (data[0] % 10) {
    case 0: readRun(payload, Orvin2Command::runImport); break;
    case 1: readRun(payload, Orvin2Command::runOrganize); break;
    case 2: (void)decoded<PanelExportRequest>(payload, Orvin2Command::runExport); break;
    case 3: (void)decoded<PanelTemplateRequest>(payload, Orvin2Command::readTemplate); break;
    case 4: (void)PanelRoutesRequest::scopeToServe(payload); break;
    case 5:
      if (const auto request = decoded<PanelRetryRoutingRequest>(payload, Orvin2Command::retryRouting)) {
        if (request->toRouteAssignments().size() != request->assignments.size()) fail("assignments lost");
      }
      break;
    case 6: (void)decoded<PanelClassifyRequest>(payload, Orvin2Command::classify); break;
    case 7: readAccount(payload); break;
    case 8: readAnalytics(payload); break;
    default: {
      // The shutdown frame's body; the helper acts on the frame without reading it, the panel's
      // kit reads what it sent.
      try {
        (void)PanelCodec::decode<PanelShutdownRequest>(payload);
      } catch (const PanelCodecError&) {
      }
      break;
    }
  }
  return 0;
}
