#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include "platform/net/curl_opening.h"

namespace korvane::net {

std::optional<CurlLibrary> OpenCurlLibrary(const char* file) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CurlLibrary library;
  bool complete = true;
#define KORVANE_CURL_LOOKUP(name)                                                           \
  library.name = reinterpret_cast<decltype(&::curl_##name)>(dlsym(handle, "curl_" #name)); \
  complete = complete && library.name != nullptr;
  KORVANE_CURL_FUNCTIONS(KORVANE_CURL_LOOKUP)
#undef KORVANE_CURL_LOOKUP
  if (!complete) {
    dlclose(handle);
    return std::nullopt;
  }
  return library;
}

const CurlLibrary* Curl() {
  // The wait stays outside the one-time opening: a worker waiting there
  // would hold up the thread that holds the opening back, and may open it.
  static std::atomic<bool> opened{false};
  if (!opened.load(std::memory_order_acquire)) WaitUntilCurlMayOpen();
  static const std::optional<CurlLibrary> library = [] {
    std::optional<CurlLibrary> found = OpenCurlLibrary("libcurl.so.4");
    if (!found) {
      const char* reason = dlerror();
      std::fprintf(stderr, "korvane: %s%s%s\n", kCurlMissing, reason ? ": " : "", reason ? reason : "");
    }
    return found;
  }();
  opened.store(true, std::memory_order_release);
  return library ? &*library : nullptr;
}

}  // namespace korvane::net
