#include "web/forum_settings.h"

namespace korvane {

namespace {

// The loopback test forum's default address, so that a fresh machine shows the
// program at work (scripts/run.sh starts that forum and passes its address).
const Text kDefaultForum = "http://127.0.0.1:8086";

struct ForumSettings {
  Text forumBase = kDefaultForum;
  Text ipLookup;  // empty: the forum's own lookup page
  Text homeSite;  // empty: the forum's home page
  Text replyListMember = "1";
  Text ipLookupResolved;
  Text homeSiteResolved;
};

ForumSettings& Settings() {
  static ForumSettings settings;
  return settings;
}

Text WithoutTrailingSlash(Text address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace

const Text& ForumBaseAddress() { return Settings().forumBase; }

const Text& IpLookupAddress() {
  ForumSettings& s = Settings();
  s.ipLookupResolved = s.ipLookup.empty() ? s.forumBase + "/ic.asp" : s.ipLookup;
  return s.ipLookupResolved;
}

const Text& HomeSiteLink() {
  ForumSettings& s = Settings();
  s.homeSiteResolved = s.homeSite.empty() ? s.forumBase + "/" : s.homeSite;
  return s.homeSiteResolved;
}

const Text& ReplyListMemberId() { return Settings().replyListMember; }

void SetForumBaseAddress(const Text& address) { Settings().forumBase = WithoutTrailingSlash(address); }
void SetIpLookupAddress(const Text& address) { Settings().ipLookup = address; }

}  // namespace korvane
