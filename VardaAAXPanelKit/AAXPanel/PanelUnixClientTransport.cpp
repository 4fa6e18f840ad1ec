/*
 * Moves bytes over a connected, non-blocking socket that this object owns, and turns errno values
 * into PanelClientTransportError. Reads, writes and the close share one mutex, so the descriptor
 * cannot be closed in the middle of a call. Once closed, both read() and write() throw
 * connectionClosed.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"

namespace varda::panelkit {

PanelUnixClientTransport::PanelUnixClientTransport(std::uint32_t peerUserIdentifier, int descriptor)
    : peerUserIdentifier_(peerUserIdentifier),
      pollDescriptor_(descriptor),
      descriptor_(descriptor),
      buffer_(kReadLimit, 0) {}

PanelUnixClientTransport::~PanelUnixClientTransport() { close(); }

std::size_t PanelUnixClientTransport::write(const platform::Data& data) {
  const std::lock_guard lock(mutex_);
  if (closed_ || descriptor_ < 0) throw PanelClientTransportError::connectionClosed();
  while (true) {
    const ssize_t sent = ::send(descriptor_, data.data(), data.size(), MSG_NOSIGNAL);
    // May be less than data.size(); the caller has to send the rest again.
    if (sent >= 0) return static_cast<std::size_t>(sent);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno == EPIPE || errno == ECONNRESET) throw PanelClientTransportError::connectionClosed();
    throw PanelClientTransportError::writeFailed(errno);
  }
}

platform::Data PanelUnixClientTransport::read() {
  const std::lock_guard lock(mutex_);
  if (closed_ || descriptor_ < 0) throw PanelClientTransportError::connectionClosed();
  // An end that was seen once is kept, so later reads throw it again without touching the socket.
  if (endOfStream_) throw *endOfStream_;
  platform::Data output;
  std::size_t budget = kReadLimit;
  while (budget > 0) {
    // Capped by what is left of the budget, so one call cannot exceed kReadLimit: with 70,000
    // bytes waiting, this call returns 65,536 and the next one 4,464.
    const ssize_t received = ::recv(descriptor_, buffer_.data(), std::min(budget, buffer_.size()), 0);
    if (received > 0) {
      output.insert(output.end(), buffer_.begin(), buffer_.begin() + received);
      budget -= static_cast<std::size_t>(received);
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A helper that answers and closes at once: the bytes that came before the end are returned
    // first, and the end is reported by the next read.
    endOfStream_ = received == 0 ? PanelClientTransportError::connectionClosed()
                                 : PanelClientTransportError::readFailed(errno);
    if (output.empty()) throw *endOfStream_;
    break;
  }
  return output;
}

void PanelUnixClientTransport::close() {
  const std::lock_guard lock(mutex_);
  // A second close, such as the destructor's after an explicit one, must not close a descriptor
  // number the system may have given out again.
  if (closed_) return;
  closed_ = true;
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace varda::panelkit
