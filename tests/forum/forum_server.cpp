// Connections of the loopback forum: accept, read each request, record it,
// carry out its fault, and hand the well-behaved ones to cpp-httplib.

#include "forum_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <random>

namespace korvane::testing {

namespace {

// One thread per connection instead of httplib's fixed pool: a test may hold
// many stalled connections, and none of them may starve the next request.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);  // enqueue (listener) and shutdown race otherwise
    Reap();
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([fn = std::move(fn), done] {
                          fn();
                          *done = true;
                        }),
                        done});
  }

  void shutdown() override {
    std::lock_guard lock(mutex_);
    for (Worker& w : workers_) w.thread.join();
    workers_.clear();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void Reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (*it->done) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::list<Worker> workers_;
};

// The request the forum has already read, handed to httplib as if it came
// off the socket; answers go straight to the socket.
class ReplayStream : public httplib::Stream {
 public:
  ReplayStream(int sock, std::string input, const std::atomic<bool>& stopping)
      : sock_(sock), input_(std::move(input)), stopping_(stopping) {}

  using httplib::Stream::write;

  bool is_readable() const override { return offset_ < input_.size(); }
  bool is_writable() const override { return !failed_; }
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, input_.size() - offset_);
    std::copy_n(input_.data() + offset_, n, ptr);
    offset_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (failed_ || !wire::SendAll(sock_, std::string_view(ptr, size), stopping_)) {
      failed_ = true;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }
  bool failed() const { return failed_; }

 private:
  void Address(bool peer, std::string& ip, int& port) const {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    const int rc = peer ? ::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &length)
                        : ::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &length);
    if (rc != 0) return;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(addr.sin_port);
  }

  int sock_;
  std::string input_;
  std::size_t offset_ = 0;
  const std::atomic<bool>& stopping_;
  bool failed_ = false;
};

// The request as httplib gets it: without "Expect" (the forum answered it)
// and without "Accept-Encoding", so that answers go out uncompressed and the
// bytes on the wire are the page's bytes.
std::string ForHttplib(const wire::Incoming& in) {
  std::string head = in.method + " " + in.target + " " + in.version + "\r\n";
  for (const auto& [name, value] : in.headers) {
    if (wire::EqualsIgnoreCase(name, "Expect") || wire::EqualsIgnoreCase(name, "Accept-Encoding")) continue;
    head += name + ": " + value + "\r\n";
  }
  return head + "\r\n" + in.body;
}

std::string StatusAnswer(const char* status) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

std::string RandomHex(int digits) {
  std::random_device device;
  std::mt19937_64 generator(device());
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < digits; ++i) out += kHex[generator() % 16];
  return out;
}

}  // namespace

ForumServer::ForumServer(ForumState initial) : state(std::move(initial)), authToken(RandomHex(24)) {
  new_task_queue = [] { return new ThreadPerConnection(); };
  const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
  Get(".*", dispatch);
  Post(".*", dispatch);
}

ForumServer::~ForumServer() { Stop(); }

bool ForumServer::Start(int port) {
  if (port == 0) {
    port_ = bind_to_any_port("127.0.0.1");
  } else if (bind_to_port("127.0.0.1", port)) {
    port_ = port;
  }
  if (port_ <= 0) return false;
  listener_ = std::thread([this] { listen_after_bind(); });
  // stop() only works on a running server: wait until the loop has begun.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return is_running();
}

void ForumServer::Stop() {
  {
    std::lock_guard lock(pauseMutex_);
    stopping_ = true;
  }
  pauseCv_.notify_all();
  if (listener_.joinable()) {
    stop();  // closes the listening socket; the loop then joins every connection
    listener_.join();
  }
}

Fault ForumServer::FaultFor(const std::string& target) const {
  std::lock_guard lock(mutex);
  Fault best;
  std::size_t bestLength = 0;
  bool found = false;
  for (const auto& [prefix, fault] : faults) {
    if (target.compare(0, prefix.size(), prefix) == 0 && (!found || prefix.size() >= bestLength)) {
      best = fault;
      bestLength = prefix.size();
      found = true;
    }
  }
  return best;
}

bool ForumServer::Pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(pauseMutex_);
  return !pauseCv_.wait_for(lock, delay, [this] { return stopping_.load(); });
}

bool ForumServer::process_and_close_socket(socket_t sock) {
  ServeConnection(sock);
  ::close(sock);
  return true;
}

void ForumServer::ServeConnection(int sock) {
  std::string carry;
  for (;;) {
    wire::Incoming in;
    switch (wire::ReadRequest(sock, carry, stopping_, std::chrono::seconds(5), in)) {
      case wire::ReadStatus::kOk: break;
      case wire::ReadStatus::kBadRequest: wire::SendAll(sock, StatusAnswer("400 Bad Request"), stopping_); return;
      case wire::ReadStatus::kTooLarge:
        wire::SendAll(sock, StatusAnswer("413 Payload Too Large"), stopping_);
        return;
      case wire::ReadStatus::kChunked: wire::SendAll(sock, StatusAnswer("411 Length Required"), stopping_); return;
      case wire::ReadStatus::kClosed:
      case wire::ReadStatus::kStopping: return;
    }

    ReceivedRequest record{in.method, in.target, in.head, in.headers, in.body,
                           wire::ParseCookies(in.Header("Cookie"))};
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard lock(mutex);
      requests.push_back(std::move(record));
      hook = requestHook;
    }
    if (hook) hook(in.target);

    const Fault fault = FaultFor(in.target);
    if (fault.delay.count() > 0 && !Pause(fault.delay)) return;
    switch (fault.kind) {
      case FaultKind::kStall:
        wire::HoldUntilHangUpOrStop(sock, stopping_);
        return;
      case FaultKind::kReset: {
        linger hard{1, 0};  // close() then sends RST instead of FIN
        ::setsockopt(sock, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
      }
      case FaultKind::kGarbage: {
        static constexpr char kGarbage[] = "\x16\x03\x01\x00\xff garbage, not HTTP \x00\x01\x02\r\n\r\n";
        wire::SendAll(sock, std::string_view(kGarbage, sizeof kGarbage - 1), stopping_);
        return;
      }
      case FaultKind::kOversizedBody: {
        std::string chunk(64 * 1024, 'x');
        if (!wire::SendAll(sock,
                           "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " +
                               std::to_string(fault.bodyBytes) + "\r\n\r\n",
                           stopping_)) {
          return;
        }
        for (std::size_t sent = 0; sent < fault.bodyBytes; sent += chunk.size()) {
          const std::size_t n = std::min(chunk.size(), fault.bodyBytes - sent);
          if (!wire::SendAll(sock, std::string_view(chunk.data(), n), stopping_)) return;
        }
        continue;
      }
      case FaultKind::kFileBody: {
        std::ifstream file(fault.file, std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!wire::SendAll(sock,
                           "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body,
                           stopping_) ||
            in.wantsClose) {
          return;
        }
        continue;
      }
      default:
        break;
    }

    if (in.target.rfind("/echo", 0) == 0) {
      // The request exactly as received: the client tests compare header text.
      const std::string raw = in.head + in.body;
      if (!wire::SendAll(sock,
                         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(raw.size()) + "\r\n\r\n" + raw,
                         stopping_) ||
          in.wantsClose) {
        return;
      }
      continue;
    }

    ReplayStream stream(sock, ForHttplib(in), stopping_);
    bool closed = false;
    process_request(stream, in.wantsClose, closed, [](httplib::Request&) {});
    if (closed || in.wantsClose || stream.failed() || stopping_) return;
  }
}

}  // namespace korvane::testing
