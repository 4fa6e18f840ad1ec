/*
 * Fetches the session information as one text and takes bounds, clock and track listing from it,
 * so all three describe the same moment of the session.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTimelineBoundsReader.h"

#include <string>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"

namespace orvin2 {

namespace {

// Closes the client when the read is left, however it is left.
class CloseOnExit {
 public:
  explicit CloseOnExit(varda::protools::PTSLClient& client) : client_(client) {}
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;
  ~CloseOnExit() {
    try {
      // A destructor is noexcept by default, so an exception escaping from close() would end the
      // process, even when the read itself had succeeded.
      client_.close();
    } catch (...) {
      // Its outcome is of no use to the reading.
    }
  }

 private:
  varda::protools::PTSLClient& client_;
};

}  // namespace

SessionTimelineReading ProToolsTimelineBoundsReader::read(std::stop_token stop) const {
  client_.connect(kCompanyName, kApplicationName, stop);
  // Built only after connect() has returned: a failed registration closes nothing, while a throw
  // from the export, the parsing or resolve() still closes the client.
  const CloseOnExit closer(client_);
  const std::string report = client_.exportSessionInfoAsText(stop);
  const auto arrangement = varda::protools::ProToolsSessionInfoParser::parse(report, audioFolder_);
  SessionTimelineReading reading{.bounds = SessionTimelineBounds::resolve(report, arrangement),
                                 .clock = SessionClock::fromSessionInfo(report),
                                 .arrangement = arrangement};
  Log::automation().notice("session bounds: start '{}' end '{}'", reading.bounds.start, reading.bounds.end);
  return reading;
}

}  // namespace orvin2
