#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketConnection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <utility>

#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

UnixSocketConnection::UnixSocketConnection(int fd, PanelPeerIdentity peer, std::int64_t maximumQueuedBytes)
    : fd_(fd), receiveBuffer_(kReadBudget), maximumQueuedBytes_(maximumQueuedBytes), peer_(peer) {}

UnixSocketConnection::~UnixSocketConnection() { close(); }

void UnixSocketConnection::configureSocket(int fd) {
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) < 0) {
    throw UnixSocketError::createFailed(errno);
  }
  const int descriptorFlags = ::fcntl(fd, F_GETFD);
  if (descriptorFlags < 0 || ::fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) < 0) {
    throw UnixSocketError::createFailed(errno);
  }
  // Linux has no per-socket SIGPIPE switch: every send passes MSG_NOSIGNAL instead.
}

std::vector<PanelFrame> UnixSocketConnection::readFrames() {
  std::lock_guard guard(stateMutex_);
  if (closed_) throw UnixSocketError::connectionClosed();
  if (endOfStream_) throw *endOfStream_;
  std::vector<PanelFrame> frames;
  std::size_t budget = kReadBudget;
  while (budget > 0) {
    const ssize_t received = ::recv(fd_, receiveBuffer_.data(), std::min(budget, receiveBuffer_.size()), 0);
    if (received <= 0) {
      if (received < 0 && errno == EINTR) continue;
      if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // A panel that sends its last frame (a shutdown, say) and closes at once: the frames that
      // arrived before the end are handed out first, and the end is reported by the next call.
      endOfStream_ = received == 0 ? UnixSocketError::connectionClosed() : UnixSocketError::readFailed(errno);
      if (frames.empty()) throw *endOfStream_;
      break;
    }
    const auto count = static_cast<std::size_t>(received);
    std::vector<PanelFrame> completed = reassembler_.append(std::span<const std::uint8_t>(receiveBuffer_.data(), count));
    std::move(completed.begin(), completed.end(), std::back_inserter(frames));
    budget -= count;
  }
  return frames;
}

platform::Data UnixSocketConnection::encodeHeader(const PanelFrame& frame) {
  if (frame.payload.empty()) return frame.encoded();
  if (frame.payload.size() > PanelWire::maxPayloadLength) {
    // The encoder refuses it with the length it carries; nothing else is checked first.
    return frame.encoded();
  }
  // Encode the header with a one-byte stand-in payload (the flag rules give the same verdict for
  // any non-empty payload), then write the real length in: the payload itself is never copied.
  const PanelFrame stand_in(frame.opcode, frame.requestId, platform::Data{0x00}, frame.flags);
  platform::Data header = stand_in.encoded();
  header.resize(PanelFrame::headerLength);
  const auto length = static_cast<std::uint32_t>(frame.payload.size());
  for (std::size_t index = 0; index < 4; ++index) {
    header[index] = static_cast<std::uint8_t>((length >> (8 * index)) & 0xFFu);
  }
  return header;
}

void UnixSocketConnection::enqueue(PanelFrame frame) {
  platform::Data header = encodeHeader(frame);
  std::lock_guard guard(stateMutex_);
  if (closed_) throw UnixSocketError::connectionClosed();
  const auto needed = static_cast<std::int64_t>(header.size() + frame.payload.size());
  if (maximumQueuedBytes_ - unsentBytes_ < needed) throw UnixSocketError::queueLimitExceeded();
  outbound_.push_back(std::move(header));
  if (!frame.payload.empty()) outbound_.push_back(std::move(frame.payload));
  unsentBytes_ += needed;
}

void UnixSocketConnection::flush() {
  std::lock_guard guard(stateMutex_);
  if (closed_) throw UnixSocketError::connectionClosed();
  while (outboundHead_ < outbound_.size()) {
    const platform::Data& item = outbound_[outboundHead_];
    const ssize_t sent = ::send(fd_, item.data() + headOffset_, item.size() - headOffset_, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      throw UnixSocketError::writeFailed(errno);
    }
    if (sent == 0) throw UnixSocketError::writeFailed(errno);
    headOffset_ += static_cast<std::size_t>(sent);
    unsentBytes_ -= sent;
    if (headOffset_ == item.size()) {
      ++outboundHead_;
      headOffset_ = 0;
      compactQueue();
    }
  }
}

void UnixSocketConnection::compactQueue() {
  // Compacting only once at least half of the queue is sent keeps the work per item constant.
  if (2 * outboundHead_ < outbound_.size()) return;
  outbound_.erase(outbound_.begin(), outbound_.begin() + static_cast<std::ptrdiff_t>(outboundHead_));
  outboundHead_ = 0;
}

bool UnixSocketConnection::hasRoomFor(std::size_t payloadLength) const {
  std::lock_guard guard(stateMutex_);
  const auto needed = static_cast<std::int64_t>(PanelFrame::headerLength + payloadLength);
  return maximumQueuedBytes_ - unsentBytes_ >= needed;
}

int UnixSocketConnection::descriptor() const {
  std::lock_guard guard(stateMutex_);
  return fd_;
}

bool UnixSocketConnection::hasPendingWrites() const {
  std::lock_guard guard(stateMutex_);
  return unsentBytes_ > 0;
}

std::int64_t UnixSocketConnection::unsentBytes() const {
  std::lock_guard guard(stateMutex_);
  return unsentBytes_;
}

std::size_t UnixSocketConnection::queuedItemCount() const {
  std::lock_guard guard(stateMutex_);
  return outbound_.size() - outboundHead_;
}

void UnixSocketConnection::close() noexcept {
  std::lock_guard guard(stateMutex_);
  if (closed_) return;
  closed_ = true;
  ::close(fd_);
  fd_ = -1;
  outbound_.clear();
  outbound_.shrink_to_fit();
  outboundHead_ = 0;
  headOffset_ = 0;
  unsentBytes_ = 0;
  receiveBuffer_.clear();
  receiveBuffer_.shrink_to_fit();
}

}  // namespace varda::panelkit
