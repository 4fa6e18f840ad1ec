#include "Platform/Accessibility/EndpointLineReader.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

namespace platform::ax {

void EndpointLineReader::readUntilClosed(int fd, std::size_t maxLineLength,
                                         const std::function<void(std::string_view)>& onLine,
                                         const std::function<void()>& onOverlong) {
  std::string line;
  bool discarding = false;  // inside a line that is over the bound
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    while (!chunk.empty()) {
      const std::size_t newline = chunk.find('\n');
      const std::string_view part = chunk.substr(0, newline);
      if (!discarding) {
        if (line.size() + part.size() > maxLineLength) {
          line.clear();
          discarding = true;
        } else {
          line.append(part);
        }
      }
      if (newline == std::string_view::npos) break;
      if (discarding) {
        onOverlong();
      } else {
        onLine(line);
      }
      line.clear();
      discarding = false;
      chunk.remove_prefix(newline + 1);
    }
  }
}

}  // namespace platform::ax
