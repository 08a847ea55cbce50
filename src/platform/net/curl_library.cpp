#include "platform/net/curl_library.h"

#include <dlfcn.h>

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
  static const std::optional<CurlLibrary> library = [] {
    WaitUntilCurlMayOpen();
    return OpenCurlLibrary("libcurl.so.4");
  }();
  return library ? &*library : nullptr;
}

}  // namespace korvane::net
