#pragma once
// The server behind TestForum: cpp-httplib builds and writes the answers, but
// every connection is read by the forum itself first (wire.h), which records
// the exact request and carries out the faults that no HTTP library would
// produce (stall, reset, garbage, a streamed oversized body, the echo).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forum_records.h"
#include "forum_state.h"
#include "pages.h"
#include "wire.h"

namespace korvane::testing {

class ForumServer : public httplib::Server {
 public:
  explicit ForumServer(ForumState initial);
  ~ForumServer() override;

  // Binds 127.0.0.1 (port 0: an ephemeral one) and serves on a thread of its own.
  bool Start(int port = 0);
  void Stop();
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  Fault FaultFor(const std::string& target) const;

  // The connection threads read and change the state and append records
  // while the test thread reads and changes them too: all of it is guarded by
  // this one lock, held only for copies and small updates, never while a
  // connection waits or writes.
  mutable std::mutex mutex;
  ForumState state;
  std::map<std::string, Fault> faults;
  std::string authToken;
  std::vector<ReceivedRequest> requests;
  std::vector<PostedReply> replies;
  std::vector<SignInApplication> signIns;
  std::vector<LoginAttempt> logins;
  // Told of every request as it arrives, on the connection's thread.
  std::function<void(const std::string& target)> requestHook;

 private:
  bool process_and_close_socket(socket_t sock) override;
  void ServeConnection(int sock);
  bool Pause(std::chrono::milliseconds delay);  // false when stopping
  void Dispatch(const httplib::Request& req, httplib::Response& res);
  Page Route(const PageContext& c, const httplib::Request& req);
  Page Reply(const PageContext& c, const httplib::Request& req);
  Page Login(const PageContext& c, const httplib::Request& req);
  Page SignIn(const PageContext& c);
  Page RaiseCounts(const PageContext& c);
  bool IsLoggedIn(const ForumState& s, const httplib::Request& req) const;

  std::atomic<bool> stopping_{false};
  std::mutex pauseMutex_;
  std::condition_variable pauseCv_;  // wakes delayed answers on Stop()
  std::thread listener_;
  int port_ = 0;
};

}  // namespace korvane::testing
