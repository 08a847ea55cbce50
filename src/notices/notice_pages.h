#pragma once
// The forum's notice, message, credit and reply pages: the base address
// followed by a fixed path and query. Nothing is URL-encoded.

#include "platform/text/text.h"
#include "web/forum_settings.h"

namespace korvane {

inline Text MessageNoticePage() { return ForumBaseAddress() + "/home.php?mod=space&do=notice&view=pm"; }
inline Text SystemNoticePage() { return ForumBaseAddress() + "/home.php?mod=space&do=notice&view=system"; }
inline Text MyPostNoticePage() { return ForumBaseAddress() + "/home.php?mod=space&do=notice&view=mypost"; }
inline Text DarkroomPage() { return ForumBaseAddress() + "/forum.php?mod=misc&action=showdarkroom"; }
inline Text PrivateMessagePage() { return ForumBaseAddress() + "/home.php?mod=space&do=pm"; }
inline Text CreditLogPage() { return ForumBaseAddress() + "/home.php?mod=spacecp&ac=credit&op=log"; }
inline Text CreditBasePage() { return ForumBaseAddress() + "/home.php?mod=spacecp&ac=credit&op=base"; }

// Page n of the replies of the member ReplyListMemberId (empty: the member
// who is logged in).
inline Text MyRepliesPage(int n) {
  return ForumBaseAddress() + "/home.php?mod=space&uid=" + ReplyListMemberId() +
         "&do=thread&view=me&type=reply&order=dateline&from=space&page=" + ToText(n);
}

// The page the notice viewer shows for a notice kind; empty for a kind that
// has no page of its own.
inline Text NoticeKindPage(const Text& kind) {
  if (kind == "贴子") return MyPostNoticePage() + "&type=post";
  if (kind == "点评") return MyPostNoticePage() + "&type=pcomment";
  if (kind == "提到") return MyPostNoticePage() + "&type=at";
  if (kind == "提醒") return SystemNoticePage();
  if (kind == "小黑屋") return DarkroomPage();
  return {};
}

// The conversation with one correspondent. The leading blank is the
// program's own: the link is stored and opened as it stands.
inline Text PrivateMessageLink(const Text& touid) {
  return " " + ForumBaseAddress() + "/home.php?mod=space&do=pm&subop=view&touid=" + touid + "#last";
}

}  // namespace korvane
