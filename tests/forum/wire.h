#pragma once
// The forum's own reading and writing of HTTP on a connected socket. The
// forum reads each request itself, so that it can record the header text byte
// for byte and misbehave before any HTTP library sees the request.

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::testing::wire {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Incoming {
  std::string head;          // request line and headers, up to the empty line
  std::string body;
  std::string method;
  std::string target;
  std::string version;
  HeaderList headers;
  bool wantsClose = false;   // "Connection: close" or HTTP/1.0 without keep-alive

  std::string Header(std::string_view name) const;
};

enum class ReadStatus {
  kOk,
  kClosed,       // the client went away, or stayed idle too long
  kStopping,     // the forum is stopping
  kBadRequest,   // not an HTTP request
  kTooLarge,     // head or body over the forum's limits
  kChunked,      // a chunked request body, which the forum does not take
};

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 16u << 20;

// Reads one request. `carry` holds bytes read past the previous request and
// keeps those past this one. Answers "Expect: 100-continue" itself.
ReadStatus ReadRequest(int sock, std::string& carry, const std::atomic<bool>& stopping,
                       std::chrono::milliseconds idle, Incoming& out);

// Writes everything or gives up: false when the client is gone, the forum
// stops, or no byte could be written for ten seconds.
bool SendAll(int sock, std::string_view data, const std::atomic<bool>& stopping);

// Waits until the client hangs up or the forum stops, discarding whatever
// the client sends meanwhile.
void HoldUntilHangUpOrStop(int sock, const std::atomic<bool>& stopping);

// Name-value pairs of a Cookie header ("a=1; b=2").
HeaderList ParseCookies(std::string_view header);

// A form-encoded body or query: "+" is a blank, %XX a byte; bytes are kept
// as they come (GBK from the forum's own forms).
HeaderList ParseForm(std::string_view body);
std::string FormValue(const HeaderList& form, std::string_view name);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace korvane::testing::wire
