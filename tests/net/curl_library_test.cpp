// libcurl is opened when first needed, not linked: a library that is missing
// or lacks a function gives no table rather than a crash at the first call.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/net/curl_library.h"
#include "platform/net/curl_opening.h"

namespace korvane::net {
namespace {

TEST(CurlLibrary, OpensWithEveryFunction) {
  const CurlLibrary* curl = Curl();
  ASSERT_NE(curl, nullptr);
#define KORVANE_EXPECT_FOUND(name) EXPECT_NE(curl->name, nullptr) << #name;
  KORVANE_CURL_FUNCTIONS(KORVANE_EXPECT_FOUND)
#undef KORVANE_EXPECT_FOUND
  EXPECT_EQ(Curl(), curl) << "opened once";
}

TEST(CurlLibrary, MissingOrIncompleteLibrariesGiveNone) {
  EXPECT_FALSE(OpenCurlLibrary("libkorvane-no-such-library.so.4"));
  // A real library without libcurl's functions.
  EXPECT_FALSE(OpenCurlLibrary("libz.so.1"));
}

// The view holds the opening while its first window is made: workers wait
// for the release, the holding thread never does, and a hold that nobody
// releases still ends.
TEST(CurlOpening, WorkersWaitForTheReleaseButNeverTheHolder) {
  using namespace std::chrono_literals;
  HoldCurlOpening(1h);
  WaitUntilCurlMayOpen();  // the holder: returns at once

  std::promise<void> waiting;
  auto worker = std::async(std::launch::async, [&] {
    waiting.set_value();
    WaitUntilCurlMayOpen();
  });
  waiting.get_future().wait();
  ReleaseCurlOpening();
  EXPECT_EQ(worker.wait_for(30s), std::future_status::ready) << "the release wakes the worker";

  HoldCurlOpening(0ms);
  const auto started = std::chrono::steady_clock::now();
  std::async(std::launch::async, [] { WaitUntilCurlMayOpen(); }).wait();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the limit ends the hold";
  ReleaseCurlOpening();
}

}  // namespace
}  // namespace korvane::net
