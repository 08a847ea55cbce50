#pragma once
// libcurl, opened the first time a transfer or an address needs it rather
// than when the program starts: it and the two dozen libraries it pulls in
// (TLS, Kerberos, LDAP, SSH, ...) took about a tenth of the time to the first
// window. Internal to platform/net.

#include <curl/curl.h>

#include <optional>

namespace korvane::net {

// Every libcurl function this folder calls, by its name without "curl_".
#define KORVANE_CURL_FUNCTIONS(X) \
  X(global_init)                  \
  X(free)                         \
  X(easy_init)                    \
  X(easy_cleanup)                 \
  X(easy_reset)                   \
  X(easy_setopt)                  \
  X(easy_perform)                 \
  X(easy_strerror)                \
  X(slist_append)                 \
  X(slist_free_all)               \
  X(url)                          \
  X(url_cleanup)                  \
  X(url_set)                      \
  X(url_get)                      \
  X(multi_init)                   \
  X(multi_cleanup)                \
  X(multi_add_handle)             \
  X(multi_remove_handle)          \
  X(multi_perform)                \
  X(multi_info_read)              \
  X(multi_poll)

struct CurlLibrary {
#define KORVANE_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  KORVANE_CURL_FUNCTIONS(KORVANE_CURL_MEMBER)
#undef KORVANE_CURL_MEMBER
};

// The library of the process, opened once and never closed (an abandoned
// worker may still be inside it at exit); nullptr when it cannot be opened
// or lacks a function, and then every request fails with kCurlMissing. That
// looks to the member like a forum that cannot be reached, so the first
// failure also says so on stderr, once in the run.
const CurlLibrary* Curl();

inline constexpr char kCurlMissing[] = "libcurl.so.4 cannot be loaded";

// `file` opened and every function looked up; nullopt when it cannot be
// opened or lacks one. Curl() opens "libcurl.so.4", the library whose headers
// the program was built with. The library stays open once found.
std::optional<CurlLibrary> OpenCurlLibrary(const char* file);

}  // namespace korvane::net
