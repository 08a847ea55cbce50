/*
 * Two blocking fetches over net::Transfer. FetchPage runs the transfer on a worker while the
 * caller's message loop keeps running, and shares the request, the response and the cancel flag
 * through a shared_ptr, so a worker given up on still owns them. FetchBytes transfers directly on
 * the calling thread with shorter limits.
 */
#include "platform/net/fetch.h"

#include <memory>

#include "platform/net/charset.h"
#include "platform/net/worker_wait.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

constexpr Milliseconds kFetchPageSilence{90'000};
// A page fetch outlives its 90-second wait only while messages keep coming;
// the transfer itself still ends by this bound.
constexpr std::chrono::seconds kFetchPageTransferLimit{300};
constexpr std::chrono::seconds kFetchBytesLimit{30};
constexpr std::chrono::seconds kFetchBytesConnectLimit{15};

}  // namespace

Text FetchPage(const Text& address, const Text& verb, Text* charset) {
  if (charset != nullptr) charset->clear();
  struct Shared {
    net::Request request;
    net::Response response;
    std::atomic<bool> cancel{false};
  };
  // Shared ownership lets the worker go on writing the response after this function has returned
  // early.
  auto shared = std::make_shared<Shared>();
  shared->request.url = address;
  // Any verb but POST, in any case, becomes GET: "post" gives "POST", while "PUT" or an empty verb
  // gives "GET".
  shared->request.method = ToUpperCase(verb) == "POST" ? "POST" : "GET";
  shared->request.timeout = kFetchPageTransferLimit;
  shared->request.cancel = &shared->cancel;

  const auto outcome = net::RunWorkerHandlingMessages(
      CurrentRuntime().Loop(), [shared] { shared->response = net::Transfer(shared->request); },
      kFetchPageSilence,
      // An abandoned transfer ends at its next progress check.
      [weak = std::weak_ptr(shared)] {
        // The weak pointer does not keep the state alive. Once the worker has released it, there
        // is nothing left to cancel.
        if (auto alive = weak.lock()) alive->cancel.store(true);
      });
  // Any other outcome, such as the silence bound passing, returns empty while the worker may still
  // be running on the shared state.
  if (outcome != net::WorkerOutcome::Ended) return {};
  if (!shared->response.ok) return {};
  const net::Response& response = shared->response;
  if (charset != nullptr) *charset = net::PageCharset(response.rawHeaders, response.body);
  return net::PageBodyText(response.rawHeaders, response.body);
}

ByteSet FetchBytes(const Text& address) {
  net::Request request;
  request.url = address;
  request.timeout = kFetchBytesLimit;
  request.connectTimeout = kFetchBytesConnectLimit;
  net::Response response = net::Transfer(request);
  if (!response.ok) return {};
  return std::move(response.body);
}

}  // namespace korvane
