// Socket reading and writing for the loopback forum. Every wait is cut into
// short polls so that Stop() is noticed within a few tens of milliseconds.

#include "wire.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

namespace korvane::testing::wire {

namespace {

// Each poll waits at most this long, which bounds how late a raised `stopping` flag is noticed.
constexpr std::chrono::milliseconds kSlice{20};
// The wait allowed once part of a request has arrived, and for each stalled send.
constexpr std::chrono::milliseconds kMidRequestTimeout{10000};

enum class Wait { kReady, kTimeout, kStopping, kError };

// Polls in kSlice steps and checks `stopping` before each one, until the socket is ready, an error
// occurs or `limit` has passed.
Wait WaitFor(int sock, short events, const std::atomic<bool>& stopping, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (stopping) return Wait::kStopping;
    pollfd p{sock, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(kSlice.count()));
    // POLLHUP and POLLERR count as ready, so the caller's recv or send meets the close or error
    // itself. Other revents, such as POLLNVAL alone, give kError.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) ? Wait::kReady : Wait::kError;
    if (n < 0 && errno != EINTR) return Wait::kError;
    // The deadline is checked only after a full slice, so a limit under 20 ms still waits one
    // slice.
    if (std::chrono::steady_clock::now() >= deadline) return Wait::kTimeout;
  }
}

// Reads more bytes into `carry`; kOk when some arrived.
ReadStatus ReadMore(int sock, std::string& carry, const std::atomic<bool>& stopping,
                    std::chrono::milliseconds limit) {
  // A timeout and a poll error both map to kClosed, so callers cannot tell them apart.
  switch (WaitFor(sock, POLLIN, stopping, limit)) {
    case Wait::kStopping: return ReadStatus::kStopping;
    case Wait::kTimeout:
    case Wait::kError: return ReadStatus::kClosed;
    case Wait::kReady: break;
  }
  char buffer[16384];
  const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
  // Both an orderly close (0) and a recv error count as closed.
  if (n <= 0) return ReadStatus::kClosed;
  carry.append(buffer, static_cast<std::size_t>(n));
  return ReadStatus::kOk;
}

// Strips spaces and tabs at both ends, and also CR at the end.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// Splits the request line at its first and last space, so a target with spaces is kept whole. For
// example, "GET /a b HTTP/1.1" gives target "/a b".
bool ParseHead(std::string_view head, Incoming& out) {
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t sp1 = requestLine.find(' ');
  const std::size_t sp2 = requestLine.rfind(' ');
  // A request line with at most one space fails here, because then sp2 equals sp1.
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  out.method = std::string(requestLine.substr(0, sp1));
  out.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
  out.version = std::string(requestLine.substr(sp2 + 1));
  if (out.version.rfind("HTTP/1.", 0) != 0 || out.target.empty()) return false;
  // Reads header lines until the empty line. It stops early when no further CRLF follows, or when
  // the text ends right after one.
  while (lineEnd != std::string_view::npos && lineEnd + 2 < head.size()) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view line = head.substr(start, lineEnd - start);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    // A single header line without a colon rejects the whole request.
    if (colon == std::string_view::npos) return false;
    out.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  const std::string connection = out.Header("Connection");
  // The connection closes after this request on an explicit "close", and also for HTTP/1.0 unless
  // keep-alive is asked for.
  out.wantsClose = EqualsIgnoreCase(connection, "close") ||
                   (out.version == "HTTP/1.0" && !EqualsIgnoreCase(connection, "keep-alive"));
  return true;
}

// Returns -1 for any character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space and "%41" becomes 'A'. A '%' not followed by two hex digits, as in "%4G", is
// kept literally.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// Folds ASCII letters only. Bytes outside A–Z must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Incoming::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

// `carry` holds bytes across calls on one connection. Bytes past this request's body stay in it
// for the next call.
ReadStatus ReadRequest(int sock, std::string& carry, const std::atomic<bool>& stopping,
                       std::chrono::milliseconds idle, Incoming& out) {
  std::size_t headEnd;
  while ((headEnd = carry.find("\r\n\r\n")) == std::string::npos) {
    if (carry.size() > kMaxHeadBytes) return ReadStatus::kTooLarge;
    // The idle limit applies only while no byte of the next request has arrived. After that, each
    // wait gets kMidRequestTimeout.
    const ReadStatus status = ReadMore(sock, carry, stopping, carry.empty() ? idle : kMidRequestTimeout);
    if (status != ReadStatus::kOk) return status;
  }
  // Also catches a head whose terminator arrived in the same read that pushed it past
  // kMaxHeadBytes.
  if (headEnd + 4 > kMaxHeadBytes) return ReadStatus::kTooLarge;
  out.head = carry.substr(0, headEnd + 4);
  carry.erase(0, headEnd + 4);
  if (!ParseHead(out.head, out)) return ReadStatus::kBadRequest;
  // Any Transfer-Encoding header, whatever its value, returns kChunked with the body left unread
  // in `carry`.
  if (!out.Header("Transfer-Encoding").empty()) return ReadStatus::kChunked;

  const std::string lengthText = out.Header("Content-Length");
  char* end = nullptr;
  const unsigned long long length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), &end, 10);
  // Trailing non-digits after the number, as in "12x", reject the request. A missing
  // Content-Length means an empty body.
  if (!lengthText.empty() && (end == nullptr || *end != '\0')) return ReadStatus::kBadRequest;
  if (length > kMaxBodyBytes) return ReadStatus::kTooLarge;
  // 100 Continue is sent only when the client asked for it and the body is not yet fully buffered.
  if (length > carry.size() && EqualsIgnoreCase(out.Header("Expect"), "100-continue") &&
      !SendAll(sock, "HTTP/1.1 100 Continue\r\n\r\n", stopping)) {
    return ReadStatus::kClosed;
  }
  while (carry.size() < length) {
    const ReadStatus status = ReadMore(sock, carry, stopping, kMidRequestTimeout);
    if (status != ReadStatus::kOk) return status;
  }
  out.body = carry.substr(0, length);
  carry.erase(0, length);
  return ReadStatus::kOk;
}

// Sends without blocking. On EAGAIN it waits for writability, up to kMidRequestTimeout each time,
// and returns false on stop, timeout or any other error.
bool SendAll(int sock, std::string_view data, const std::atomic<bool>& stopping) {
  while (!data.empty()) {
    const ssize_t n = ::send(sock, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitFor(sock, POLLOUT, stopping, kMidRequestTimeout) != Wait::kReady) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Reads and discards incoming bytes until the peer closes, an error occurs or `stopping` is set.
// The 24-hour limit just keeps each wait finite.
void HoldUntilHangUpOrStop(int sock, const std::atomic<bool>& stopping) {
  for (;;) {
    const Wait w = WaitFor(sock, POLLIN, stopping, std::chrono::hours(24));
    if (w != Wait::kReady) return;
    char buffer[4096];
    if (::recv(sock, buffer, sizeof buffer, 0) <= 0) return;
  }
}

// Splits on ';' and trims names and values without unescaping them. Items without '=' are dropped,
// so "a=1; b" gives only (a, 1).
HeaderList ParseCookies(std::string_view header) {
  HeaderList cookies;
  while (!header.empty()) {
    const std::size_t semi = header.find(';');
    const std::string_view item = header.substr(0, semi);
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos) cookies.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
    if (semi == std::string_view::npos) break;
    header.remove_prefix(semi + 1);
  }
  return cookies;
}

// Splits on '&' and unescapes both sides. Empty items are skipped, and an item without '=' gets an
// empty value. For example, "x=1&&y" gives (x, 1) and (y, "").
HeaderList ParseForm(std::string_view body) {
  HeaderList form;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view item = body.substr(0, amp);
    const std::size_t eq = item.find('=');
    if (!item.empty()) {
      form.emplace_back(Unescape(item.substr(0, eq)),
                        eq == std::string_view::npos ? std::string() : Unescape(item.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return form;
}

// Returns the first exact, case-sensitive match, or an empty string when the name is absent.
std::string FormValue(const HeaderList& form, std::string_view name) {
  for (const auto& [key, value] : form) {
    if (key == name) return value;
  }
  return {};
}

}  // namespace korvane::testing::wire
