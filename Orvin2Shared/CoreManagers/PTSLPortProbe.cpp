/*
 * Answers with one TCP connect and closes the socket before returning, whether or not the connect
 * succeeded.
 */
#include "Orvin2Shared/CoreManagers/PTSLPortProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"

namespace orvin2 {

bool tcpPortAcceptsConnections(std::string_view host, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // A string_view need not end in a null character, which inet_pton relies on.
  const std::string hostText(host);
  // Checked before the socket is opened, so this return leaves no descriptor behind; names such as
  // localhost are refused.
  if (::inet_pton(AF_INET, hostText.c_str(), &address.sin_addr) != 1) return false;
  const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return false;
  const int result = ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(socketFd);
  return result == 0;
}

bool ptslPortAcceptsConnections() {
  return tcpPortAcceptsConnections(varda::protools::PTSLEndpoint::host,
                                   varda::protools::PTSLEndpoint::portFromEnvironment());
}

}  // namespace orvin2
