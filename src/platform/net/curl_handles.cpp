#include "platform/net/curl_handles.h"

#include <cstdlib>
#include <mutex>

#include "platform/net/cookie_store.h"
#include "platform/net/worker_wait.h"

namespace korvane::net {

namespace {

// Exit handlers run in the reverse order of their registration, and the TLS
// library registers its teardown inside curl_global_init: registered after
// it, this runs first, while every worker can still finish its transfer.
void FinishNetAtExit() {
  FinishAllWorkers();
  StopSharedCookieSaving();
}

}  // namespace

bool EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (const CurlLibrary* curl = Curl()) curl->global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(FinishNetAtExit);
  });
  return Curl() != nullptr;
}

bool HasControlBytes(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

namespace {

std::optional<Text> GetPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (Curl()->url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
  Text result(value);
  Curl()->free(value);
  return result;
}

// A browser sends a blank in an address as %20; libcurl refuses it raw.
Text EscapeBlanks(const Text& address) { return ReplaceSubText(address, " ", "%20"); }

std::optional<AddressParts> PartsOf(CURLU* url) {
  AddressParts parts;
  auto scheme = GetPart(url, CURLUPART_SCHEME);
  auto host = GetPart(url, CURLUPART_HOST);
  auto path = GetPart(url, CURLUPART_PATH);
  auto whole = GetPart(url, CURLUPART_URL);
  if (!scheme || !host || !whole || host->empty()) return std::nullopt;
  parts.scheme = ToLowerCase(*scheme);
  if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
  parts.host = ToLowerCase(*host);
  parts.path = path && !path->empty() ? *path : Text("/");
  parts.normalised = *whole;
  return parts;
}

}  // namespace

std::optional<AddressParts> SplitAddress(const Text& address) {
  if (HasControlBytes(address) || !EnsureCurlInitialised()) return std::nullopt;
  CurlUrl url(Curl()->url());
  if (!url) return std::nullopt;
  if (Curl()->url_set(url.get(), CURLUPART_URL, EscapeBlanks(address).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  return PartsOf(url.get());
}

std::optional<Text> ResolveAddress(const Text& base, const Text& location) {
  if (HasControlBytes(base) || HasControlBytes(location) || location.empty()) return std::nullopt;
  if (!EnsureCurlInitialised()) return std::nullopt;
  CurlUrl url(Curl()->url());
  if (!url) return std::nullopt;
  if (Curl()->url_set(url.get(), CURLUPART_URL, EscapeBlanks(base).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  // Setting a relative address on a handle that holds one resolves it.
  if (Curl()->url_set(url.get(), CURLUPART_URL, EscapeBlanks(location).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto parts = PartsOf(url.get());
  if (!parts) return std::nullopt;
  return parts->normalised;
}

}  // namespace korvane::net
