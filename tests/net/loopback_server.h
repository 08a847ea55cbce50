#pragma once
// A raw-socket HTTP server on 127.0.0.1 with a port of the system's choosing:
// tests see the exact bytes a client sent and answer with exact bytes, a
// stall or a reset. Each connection runs the handler on a thread of its own.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

class ServerConnection {
 public:
  explicit ServerConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

  // One request: the head up to the empty line and a Content-Length body.
  // nullopt when the client closed or sent nothing within `limit`.
  std::optional<std::string> ReadRequest(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // The first bytes the client sends, whatever they are (a TLS hello).
  std::string ReadSome(std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Send(std::string_view bytes);
  // Holds the connection open without answering; true when the client closed
  // it within `limit`.
  bool WaitForClientClose(std::chrono::milliseconds limit);

 private:
  bool WaitReadable(std::chrono::milliseconds limit);

  int fd_;
  const std::atomic<bool>& stopping_;
  std::string pending_;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(ServerConnection&)>;
  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path
  std::string Url(const std::string& path) const;
  int Connections() const { return connections_.load(); }

 private:
  void AcceptLoop();

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;  // the connection threads and their sockets
  std::vector<std::thread> threads_;
  std::vector<int> fds_;
  std::thread acceptThread_;
};

// A complete answer with Content-Length.
std::string HttpAnswer(int status, const std::string& headers, const std::string& body);

// A handler that answers every request of a connection with `answer` and
// records the requests.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> requests;
  void Add(std::string request) {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(request));
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex);
    return requests;
  }
};

}  // namespace korvane::testing
