// Programs that the net tests run in a process of their own, for what only
// shows at the start or the end of a process:
//   net_child cookie-then-end FILE MICROSECONDS
//     stores a persistent cookie in the shared store (its file FILE), waits,
//     then ends the process at once, as the close box and SIGTERM do;
//   net_child two-requests
//     makes two requests and prints their errors on stdout (run without a
//     loadable libcurl).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/net/cookie_store.h"
#include "platform/net/fetch.h"
#include "platform/os/shell.h"

int main(int argc, char** argv) {
  using namespace korvane;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "cookie-then-end" && argc == 4) {
    net::CookieStore& store = net::SharedCookies();
    store.UseFile(argv[2]);
    if (!store.Add("http://h.example.com/", "login=secret; Max-Age=3600")) return 3;
    std::this_thread::sleep_for(std::chrono::microseconds(std::atol(argv[3])));
    TerminateOwnProcess(0);
  }
  if (command == "two-requests") {
    for (int i = 0; i < 2; ++i) {
      net::Request request;
      request.url = "http://127.0.0.1:9/";
      std::printf("%s\n", net::Transfer(request).error.c_str());
    }
    return 0;
  }
  std::fprintf(stderr, "usage: net_child cookie-then-end FILE MICROSECONDS | two-requests\n");
  return 2;
}
