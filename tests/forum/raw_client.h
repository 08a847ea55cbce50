#pragma once
// A bare-socket client for the forum's own tests: sends bytes as given and
// returns every byte the forum answered, so that faults below HTTP (garbage,
// reset, exact header text) can be seen as they are.

#include <chrono>
#include <string>

namespace korvane::testing {

struct RawAnswer {
  std::string bytes;         // everything read until the forum closed or the limit
  bool reset = false;        // the connection ended with ECONNRESET
  bool timedOut = false;
};

RawAnswer RawExchange(int port, const std::string& request,
                      std::chrono::milliseconds limit = std::chrono::seconds(5),
                      std::size_t maxBytes = 1u << 20);

// "GET <target> HTTP/1.1" with Host, the given extra header lines (each
// ending in CR LF) and Connection: close.
std::string RawGet(const std::string& target, const std::string& extraHeaders = {});

}  // namespace korvane::testing
