// libcurl is opened when first needed, not linked: a library that is missing
// or lacks a function gives no table rather than a crash at the first call.

#include <gtest/gtest.h>

#include "platform/net/curl_library.h"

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

}  // namespace
}  // namespace korvane::net
