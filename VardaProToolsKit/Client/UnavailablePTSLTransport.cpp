/*
 * Stands in for a working transport by failing each request without any I/O. Cancellation is
 * checked before notConnected is thrown, so a stopped caller sees its own cancellation.
 */
#include "VardaProToolsKit/Client/UnavailablePTSLTransport.h"

#include <atomic>

#include "Platform/Concurrency/CancellationError.h"

namespace varda::protools {
namespace {

// Ends with notConnected on its first read; ended streams return nothing.
class UnavailableResponseStream final : public PTSLResponseStream {
 public:
  std::optional<PTSLResponse> next(std::stop_token stop) override {
    platform::checkCancellation(stop);
    // The exchange lets just one read report the failure, even with concurrent readers. A read
    // cancelled above leaves the flag unset, so the next one still reports it.
    if (ended_.exchange(true)) return std::nullopt;
    throw PTSLError::notConnected();
  }

  void cancel() override { ended_.store(true); }

 private:
  std::atomic<bool> ended_{false};
};

}  // namespace

PTSLResponse UnavailablePTSLTransport::send(const PTSLRequest&, std::stop_token stop) {
  platform::checkCancellation(stop);
  throw PTSLError::notConnected();
}

std::unique_ptr<PTSLResponseStream> UnavailablePTSLTransport::stream(const PTSLRequest&) {
  return std::make_unique<UnavailableResponseStream>();
}

}  // namespace varda::protools
