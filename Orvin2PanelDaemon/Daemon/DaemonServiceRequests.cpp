/*
 * Turns each decoded service request into a call on the slot that serves it and encodes the result
 * as the reply body. Every operation first checks its own slot and throws the unknown-command
 * refusal when it is empty. After that the operations differ in how failures leave: template
 * reading and classification turn them into replies, apart from a cancelled classification, while
 * discovery, routing retry and account calls let exceptions through to the caller.
 */
#include "Orvin2PanelDaemon/Daemon/DaemonServiceRequests.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

using varda::panelkit::PanelCodec;
using varda::panelkit::PanelRouterFailure;

namespace {

// The refusal of a command whose service this helper was built without.
[[noreturn]] void refuseUnserved(Orvin2Command command) {
  const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::unknownCommand(Orvin2Wire::opcode(command).rawValue);
  throw PanelRouterFailure(refusal.code, refusal.message);
}

// The user-facing text of the failure being handled.
std::string currentFailureText() {
  try {
    throw;
  } catch (const CoreError& error) {
    return error.localizedDescription();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

DaemonServiceRequests::DaemonServiceRequests(Slots slots) : slots_(std::move(slots)) {}

bool DaemonServiceRequests::servesAnything() const {
  return slots_.routes || slots_.templates || slots_.classify || slots_.automation || slots_.account;
}

// The switch has no default and names the run and state commands explicitly, so a compiler that
// warns about unhandled enumerators can point here when a command is added.
bool DaemonServiceRequests::serves(Orvin2Command command) const {
  switch (command) {
    case Orvin2Command::discoverRoutes:
      return slots_.routes != nullptr;
    case Orvin2Command::readTemplate:
      return slots_.templates != nullptr;
    case Orvin2Command::classify:
      return static_cast<bool>(slots_.classify);
    case Orvin2Command::retryRouting:
      return slots_.automation != nullptr;
    case Orvin2Command::account:
      return static_cast<bool>(slots_.account);
    case Orvin2Command::runImport:
    case Orvin2Command::runOrganize:
    case Orvin2Command::runExport:
    case Orvin2Command::readState:
    case Orvin2Command::analytics:
    case Orvin2Command::claimFinishedJobs:
      break;
  }
  return false;
}

platform::Data DaemonServiceRequests::discoverRoutes(PanelRouteScope scope, std::stop_token stop) {
  if (!slots_.routes) refuseUnserved(Orvin2Command::discoverRoutes);
  DAWRouteDiscovery& discovery = *slots_.routes;
  switch (scope) {
    case PanelRouteScope::assigned:
      return PanelCodec::encode(PanelRoutesReply::fromAssigned(discovery.discoverRoutes(stop)));
    case PanelRouteScope::all:
      return PanelCodec::encode(PanelRoutesReply::fromAllRoutes(discovery.discoverAllRoutes(stop)));
    case PanelRouteScope::folderInputs:
      return PanelCodec::encode(PanelRoutesReply::fromFolderInputs(discovery.routingFolderInputsReading(stop)));
    case PanelRouteScope::trackOutputs:
      return PanelCodec::encode(PanelRoutesReply::fromTrackIO(discovery.trackIOReading(stop)));
  }
  // Reached only when scope holds a value outside the four enumerators; it is then answered like
  // the full catalogue.
  return PanelCodec::encode(PanelRoutesReply::fromAllRoutes(discovery.discoverAllRoutes(stop)));
}

platform::Data DaemonServiceRequests::readTemplate(std::uint64_t, const PanelTemplateRequest& request,
                                                   const varda::panelkit::PanelDaemonRouter::Progress& progress,
                                                   std::stop_token stop) {
  // Checked outside the try block, so the refusal reaches the caller as an exception; inside, the
  // catch-all would turn it into a readFailed reply.
  if (!slots_.templates) refuseUnserved(Orvin2Command::readTemplate);
  PanelTemplateReply reply;
  try {
    const SessionTemplateReading::Progress sink = PanelProgressSink::templateSink(progress);
    // The empty path must be tested before is_absolute(), because an empty path is not absolute
    // and would be answered as a relative one. For example, "" reads the open session, while
    // "songs/a.ptx" gets the relative-path failure without touching the reader.
    if (request.path.empty()) {
      reply = PanelTemplateReply::succeeded(slots_.templates->readCurrentSession(sink, stop));
    } else if (!std::filesystem::path(request.path).is_absolute()) {
      reply = PanelTemplateReply::readFailed(std::string(kRelativeTemplatePathText));
    } else {
      const TemplateCachePolicy policy =
          request.useCache ? TemplateCachePolicy::cacheIfAvailable : TemplateCachePolicy::fresh;
      reply = PanelTemplateReply::succeeded(
          slots_.templates->readTemplate(platform::FileUrl(request.path), policy, sink, stop));
    }
  } catch (const SessionTemplateReadError& error) {
    reply = PanelTemplateReply::failed(error);
  } catch (...) {
    // A cancelled read is answered like any other failed read: the panel reads the reply.
    reply = PanelTemplateReply::readFailed(currentFailureText());
  }
  // Encoding happens after the try block, so an encoding failure propagates instead of becoming a
  // reply.
  return PanelCodec::encode(reply);
}

platform::Data DaemonServiceRequests::classify(const PanelClassifyRequest& request, std::stop_token stop) {
  if (!slots_.classify) refuseUnserved(Orvin2Command::classify);
  // Refused before the try block, so it leaves as a router failure and is neither logged nor
  // answered as a classifier failure.
  if (request.path.empty()) {
    throw PanelRouterFailure(std::string(Orvin2RequestRefusal::kBadPayloadCode),
                             std::string(PanelClassifyRequest::kNoPathMessage));
  }
  try {
    return PanelCodec::encode(PanelClassifyReply::verdict(slots_.classify(std::filesystem::path(request.path), stop)));
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // Read once while the exception is still being handled, so the log and the reply carry the
    // same text.
    const std::string message = currentFailureText();
    daemonLog().error("classify failed: {}", message);
    return PanelCodec::encode(PanelClassifyReply::failed(message));
  }
}

platform::Data DaemonServiceRequests::retryRouting(const PanelRetryRoutingRequest& request, std::stop_token stop) {
  if (!slots_.automation) refuseUnserved(Orvin2Command::retryRouting);
  // Nothing is caught here: a pass that throws produces no reply, and the exception goes to the
  // caller.
  const RoutingPassResult result = slots_.automation->retryRouting(request.toRouteAssignments(), stop);
  return PanelCodec::encode(PanelWireConversion::frame(result));
}

platform::Data DaemonServiceRequests::account(const PanelAccountRequest& request, std::stop_token stop) {
  if (!slots_.account) refuseUnserved(Orvin2Command::account);
  return PanelCodec::encode(slots_.account(request, stop));
}

}  // namespace orvin2
