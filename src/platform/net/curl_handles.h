#pragma once
// RAII holders for libcurl handles and the address splitting that the cookie
// store and the transfer share. Internal to platform/net: nothing outside this
// folder includes libcurl.

#include <memory>
#include <optional>

#include "platform/net/curl_library.h"
#include "platform/text/text.h"

namespace korvane::net {

// curl_global_init is not thread-safe; the first transfer or store runs it
// once, before any worker can. It is never undone: an abandoned worker may
// still be inside libcurl while the process exits. False when libcurl cannot
// be loaded: no handle can then be made.
bool EnsureCurlInitialised();

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { Curl()->easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
  void operator()(curl_slist* list) const { Curl()->slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { Curl()->url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// An http or https address taken apart; nullopt for anything else (other
// schemes, control bytes, no host).
struct AddressParts {
  Text scheme;  // "http" or "https", lower case
  Text host;    // lower case, without port
  Text path;    // starts with "/", without the query
  Text normalised;  // the whole address as libcurl will request it
  bool secure() const { return scheme == "https"; }
};
std::optional<AddressParts> SplitAddress(const Text& address);

// `location` resolved against `base` (a redirect target); nullopt when it is
// not an http or https address.
std::optional<Text> ResolveAddress(const Text& base, const Text& location);

// True when `text` holds a byte below 0x20 or DEL: such bytes must never reach
// a request line, a header or the cookie file.
bool HasControlBytes(std::string_view text);

}  // namespace korvane::net
