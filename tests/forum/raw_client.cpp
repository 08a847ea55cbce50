// Bare-socket client of the forum's tests.

#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace korvane::testing {

// Connects to the loopback port and sends the whole request in one send. It then collects bytes
// until the peer closes, an error occurs, the time limit passes or maxBytes is reached.
RawAnswer RawExchange(int port, const std::string& request, std::chrono::milliseconds limit,
                      std::size_t maxBytes) {
  RawAnswer answer;
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect, or a send that wrote fewer bytes than the request holds, is reported as
  // reset with no bytes.
  if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    answer.reset = true;
    ::close(sock);
    return answer;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The size is checked before each append, so the result can exceed maxBytes by up to one buffer.
  while (answer.bytes.size() < maxBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      answer.timedOut = true;
      break;
    }
    pollfd p{sock, POLLIN, 0};
    // A poll timeout or error loops back, and the remaining time is recomputed until the deadline
    // sets timedOut.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
    if (n < 0) {
      // Only ECONNRESET sets reset. Any other recv error just ends the read, keeping the bytes
      // read so far.
      answer.reset = errno == ECONNRESET;
      break;
    }
    if (n == 0) break;
    answer.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(sock);
  return answer;
}

std::string RawGet(const std::string& target, const std::string& extraHeaders) {
  // Connection: close makes the forum close after answering, and that close is what normally ends
  // RawExchange's read loop.
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "Connection: close\r\n\r\n";
}

}  // namespace korvane::testing
