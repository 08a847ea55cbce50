#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace korvane::testing {

// Returns true once fd_ is readable, which includes end of stream or a reset. It returns false at
// the deadline or when the server stops. A limit of 120 ms polls 50, 50, then 20 ms. A poll error
// just retries until the deadline.
bool ServerConnection::WaitReadable(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!stopping_.load()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int slice = static_cast<int>(std::min<long long>(left.count(), 50));
    if (::poll(&p, 1, slice) > 0) return true;
  }
  return false;
}

std::optional<std::string> ServerConnection::ReadRequest(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto headEnd = pending_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      std::size_t length = 0;
      std::string head = pending_.substr(0, headEnd);
      std::string lower = head;
      // Names are matched on a lowered copy. The number is then read from the original head at the
      // same offset.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto at = lower.find("\r\ncontent-length:");
      // The 17 is the length of "\r\ncontent-length:" (2 + 15), so strtoul starts just after the
      // colon and skips any spaces. When the header is absent, length stays 0 and the request has
      // no body.
      if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
      // Example: if the empty line starts at 40 and Content-Length is 7, the request is complete
      // at 40 + 4 + 7 = 51 bytes, and any bytes beyond that stay in pending_.
      if (pending_.size() >= headEnd + 4 + length) {
        std::string request = pending_.substr(0, headEnd + 4 + length);
        pending_.erase(0, headEnd + 4 + length);
        return request;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remaining time is recomputed on each round, so all partial reads share the one limit.
    if (!WaitReadable(left)) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // A close (0) or error before a full request gives nullopt; bytes already gathered stay in
    // pending_.
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Gives at most one recv's worth (up to 4096 bytes), or empty on time-out, close or error.
std::string ServerConnection::ReadSome(std::chrono::milliseconds limit) {
  if (!WaitReadable(limit)) return {};
  char buffer[4096];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void ServerConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL stops a closed client from raising SIGPIPE in the test process. Partial sends
    // loop, and a failed send drops the rest without notice.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Throws away anything the client sends; only a recv of 0 or an error counts as closed. Returns
// false at the deadline or on server stop.
bool ServerConnection::WaitForClientClose(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!WaitReadable(left)) return false;
    char buffer[4096];
    if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the system choose a free port, which getsockname then reads back into port_.
  address.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 64) != 0) {
    std::abort();
  }
  socklen_t size = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // The thread starts only after port_ is set and the socket is listening.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: set the flag, then shut the listener to wake the accept thread and join it,
// so no connection can be added afterwards. Next, shut every connection socket to wake handlers
// blocked in recv, and join them outside the lock.
LoopbackServer::~LoopbackServer() {
  stopping_.store(true);
  ::shutdown(listenFd_, SHUT_RDWR);
  acceptThread_.join();
  ::close(listenFd_);
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  // Every thread has been joined, so no handler still uses these descriptors when they are closed.
  for (int fd : fds_) ::close(fd);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms poll lets the loop notice stopping_ without an accept that blocks.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    connections_.fetch_add(1);
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
    // Each thread shuts its socket down when the handler returns, so the client sees the answer
    // end. The descriptor itself stays open until the destructor closes it.
    threads_.emplace_back([this, fd] {
      ServerConnection connection(fd, stopping_);
      handler_(connection);
      ::shutdown(fd, SHUT_RDWR);
    });
  }
}

// The reason phrase is always "X". Content-Length is added after the caller's headers, so those
// must end in CRLF; an empty string adds none.
std::string HttpAnswer(int status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace korvane::testing
