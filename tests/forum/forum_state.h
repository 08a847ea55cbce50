#pragma once
// What the loopback forum shows: the member, the lists and the answers it
// gives. Every Text here is GBK, like the real forum's pages.

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace korvane::testing {

// Who counts as the logged-in member.
enum class LoginMode {
  kCookie,     // a request carrying the member's auth cookie (the default)
  kAlways,     // every request, cookie or not
  kNever,      // no request, as after the forum dropped every session
};

enum class CaptchaFormat { kPng, kJpeg, kBmp, kGif };

// How the reply endpoint answers a post that passed its checks; kNothing
// answers every post with an empty body (a forum that swallowed it).
enum class ReplyAnswer { kSuccess, kFailure, kHourlyLimit, kNothing };

struct MemberProfile {
  Text name = "qorvix";
  Text uid = "1";
  Text username = "qorvix";   // what the login form accepts
  Text password = "secret";   // the fixture's own credential, not the program's
  int messages = 2;           // 0 shows the bare word "消息" in the top bar
  int notices = 5;
  int points = 30;
  int pointsNeeded = 170;
  Text group = "新手上路";
  Text nextGroup = "注册会员";
  Text signature = "每天都来逛逛";
  Text birthday = "1990 年 1 月 1 日";
  Text phone = "13800000000";
  Text birthplace = "广东省 深圳市";
  int onlineHours = 5;
  Text registered = "2013-5-1 10:00";
  Text lastVisit = "2013-5-12 09:30";
  Text registrationIp = "127.0.0.1";
  Text lastVisitIp = "127.0.0.1";
  Text lastActivity = "2013-5-12 10:20";
  Text lastPost = "2013-5-12 10:22";
  Text usedSpace = "0 B";
  Text formhash = "f3a9c2d1";
  // Base credits of the credit page.
  int coins = 2;
  int warmth = 3;      // 热心值
  int prestige = 0;    // 威望
  int contribution = 1;
  int violations = 0;
};

struct ThreadRow {
  int tid = 0;
  int fid = 0;
  Text title;
  Text forum;
  Text author = "tom";
  int authorUid = 2;
  int replies = 0;
  int views = 0;
  int shares = 0;
  int favourites = 0;
  int heat = 0;
  Text postTime = "2014-3-9";
  bool highlightPostTime = true;  // the "newthread" view marks fresh dates
  Text lastReplyTime = "2014-3-9 12:30";
  Text body = "楼主的正文。";
};

struct MemberRankRow {
  int uid = 0;
  Text name;
  int posts = 0;
  bool online = false;
};

struct NoticeItem {
  Text content;              // what the notice says
  Text time = "2013-5-12 10:22";
};

struct PrivateMessage {
  int touid = 0;
  Text sender;
  Text message;              // may hold CR LF between its lines
  int count = 1;
  Text time = "2013-5-12 10:22";
};

struct DarkroomRow {
  Text name, action, expires, when, reason;
};

struct CreditLogEntry {
  Text action;               // e.g. "发表回复"
  Text credit = "积分";
  Text delta = "+1";
  Text warmthDelta;          // when set, a second line "热心值 ..."
  Text subject;              // the thread title in <strong>
  Text detailTail = " 的回复";
  Text time = "2013-05-12 10:22";
};

struct ReplyEntry {
  int tid = 0;
  int pid = 0;
  int fid = 0;
  Text title;
  Text forum;
};

struct ForumState {
  MemberProfile member;
  LoginMode loginMode = LoginMode::kCookie;
  bool heavyTraffic = false;           // every page is the captcha page
  CaptchaFormat captchaFormat = CaptchaFormat::kPng;
  bool signedInToday = false;          // the home page shows the badge
  ReplyAnswer replyAnswer = ReplyAnswer::kSuccess;
  // A forum whose engine speaks UTF-8: every text page converted and declared
  // so, and the forms it takes read as UTF-8 (the records stay GBK).
  bool utf8 = false;
  Text ipAddress = "127.0.0.1";        // what the IP-lookup page reports

  // Guide views ("new", "hot", "digest", "newthread", "sofa", "my"); a view
  // not in the map lists nothing.
  std::map<Text, std::vector<ThreadRow>> guide;
  int guideRowsPerPage = 20;
  // Thread rankings: the same rows for every view and period, ordered by the
  // view's measure.
  std::vector<ThreadRow> rankThreads;
  std::vector<MemberRankRow> rankMembers;
  // Threads served at /thread-<tid>-1-1.html (looked up across all lists).
  std::vector<ThreadRow> extraThreads;

  // Frames (iframes) per page kind: each frame is one more page-complete event
  // of an embedded viewer.
  int profileFrames = 1;
  int threadFrames = 2;
  int noticeFrames = 2;

  // Notice pages by kind: "post", "pcomment", "at", "system".
  std::map<Text, std::vector<NoticeItem>> notices;
  std::vector<PrivateMessage> privateMessages;
  std::vector<DarkroomRow> darkroom;
  std::vector<CreditLogEntry> creditLog;
  std::vector<ReplyEntry> myReplies;
  int repliesPerPage = 10;
};

// The forum as it stands after start: a member with counts pending, three
// pages of new threads, rankings, notices of every kind.
ForumState DefaultForumState();

// Faults served instead of (or on top of) the normal answer.
enum class FaultKind {
  kNone,             // only the delay, if any
  kStall,            // read the request, never answer (until Stop)
  kReset,            // read the request, then reset the connection
  kGarbage,          // answer with bytes that are not HTTP, then close
  kOversizedBody,    // 200 with a body of `bodyBytes`, streamed
  kUtf8,             // the page converted to UTF-8 and declared so
  kLongHeaderBlock,  // the normal answer with a header block over 1023 bytes
  kThreeCookies,     // the normal answer with three Set-Cookie lines
  kZeroBytesInBody,  // the page, a zero byte, then a short trailer
  kNoCharset,        // the page with a Content-Type that names no charset
  kFileBody,         // 200 with the bytes of `file` as a GBK page
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  std::chrono::milliseconds delay{0};   // before anything is answered
  std::size_t bodyBytes = 64u << 20;    // for kOversizedBody
  std::string file;                     // for kFileBody
};

}  // namespace korvane::testing
