#pragma once
// The rank list 超级列表框_看贴: the forum's thread rankings (by the tab and
// the period links) and its ranking of members by posts in 24 hours.

#include <vector>

#include "platform/text/text.h"

namespace korvane {

class Runtime;

struct ThreadRankEntry {
  Text title, forum, author, time, measure, link;
  friend bool operator==(const ThreadRankEntry&, const ThreadRankEntry&) = default;
};

struct MemberRankEntry {
  Text name, posts, online, link;
  friend bool operator==(const MemberRankEntry&, const MemberRankEntry&) = default;
};

Text ThreadRankPageAddress(const Text& view, const Text& period);
Text MemberRankPageAddress();

// Rows with a title (a name) only; the other fields may be empty.
std::vector<ThreadRankEntry> ParseThreadRankPage(const Text& page);
std::vector<MemberRankEntry> ParseMemberRankPage(const Text& page, const Text& forumBase);

// Replaces the rank list with the thread ranking of a view for
// CurrentRankPeriod, or with the member ranking.
void FetchThreadRankList(const Text& view);
void FetchMemberRankList();

// Handlers: the tab control around the list and the four period links.
void OnRankTabChanged();
void ShowWeekRankList();
void ShowMonthRankList();
void ShowTodayRankList();
void ShowAllRankList();

void BindRankListRoutines(Runtime& runtime);

}  // namespace korvane
