// EndpointLineReader: reads the endpoint wire's lines (one JSON object each) from a connected stream
// socket, for both ends of the wire: the server reads requests, the client reads replies.
//
// A line longer than its bound is never kept whole: it is dropped as it arrives and reported once
// its end comes, so a peer cannot make the reader hold more than the bound.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform::ax {

class EndpointLineReader {
 public:
  EndpointLineReader() = delete;

  // Reads from `fd` until the peer closes the connection or reading fails, calling `onLine` with
  // each line (without its newline; empty lines too) and `onOverlong` once for each line over
  // `maxLineLength` bytes, in the order they end. A line the connection ends in the middle of is
  // dropped. Blocks the calling thread; the callbacks run on it.
  static void readUntilClosed(int fd, std::size_t maxLineLength, const std::function<void(std::string_view)>& onLine,
                              const std::function<void()>& onOverlong);
};

}  // namespace platform::ax
