#pragma once
// The four settings that live outside the settings file, kept in a small file
// of the program's own (see program_settings.cpp).

#include "platform/text/text.h"

namespace korvane {

// Scheme and host of the forum, without a trailing slash.
const Text& ForumBaseAddress();
const Text& IpLookupAddress();
const Text& HomeSiteLink();
const Text& ReplyListMemberId();

// Overrides for this run (command line, tests).
void SetForumBaseAddress(const Text& address);
void SetIpLookupAddress(const Text& address);

}  // namespace korvane
