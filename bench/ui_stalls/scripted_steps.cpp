// The steps of the scripted runs after the start.

#include "scripted_steps.h"

#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include "assistant/globals.h"
#include "assistant/guide_lists.h"
#include "assistant/profile.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/net/cookie_store.h"
#include "platform/os/files.h"
#include "platform/runtime/runtime.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::bench {

namespace mw = forms::main_window;

BenchHome::BenchHome() {
  char pattern[] = "/tmp/korvane-bench-XXXXXX";
  if (const char* made = mkdtemp(pattern)) path_ = made;
  std::filesystem::create_directories(path_ + "/Documents");
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (path_ + "/.cache").c_str(), 1);
}

BenchHome::~BenchHome() { Remove(); }

void BenchHome::Remove() {
  if (path_.empty()) return;
  net::SharedCookies().Flush();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

void LogInToForum(const testing::TestForum& forum, const BenchHome& home) {
  SetForumBaseAddress(forum.BaseAddress());
  SetIpLookupAddress(forum.Address("/ic.asp"));
  net::CookieStore& cookies = net::SharedCookies();
  cookies.UseFile(home.Path() + "/.local/share/korvane/cookies");
  cookies.Clear();
  const std::int64_t inAMonth = std::time(nullptr) + 30 * 86400;
  cookies.Add(net::Cookie{forum.MemberCookieName(), forum.MemberCookieValue(), "127.0.0.1", "/", inAMonth, false,
                          true});
  cookies.Flush();
}

void WriteReplyFile(int lines) {
  if (lines <= 0) return;
  Text replies;
  for (int i = 1; i <= lines; ++i) replies += "顶一下，第" + ToText(i) + "条\r\n";
  WriteWholeFile(ReplyFilePath(), replies);
}

bool RunLoopUntil(MessageLoop& loop, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The stall monitor's timer keeps messages coming, so the deadline is seen.
  loop.RunUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
  return done();
}

std::string ProfileStep(MessageLoop& loop, const testing::MemberProfile& member) {
  // The login link reads "已登录" once a scrape has found the member's UID.
  const bool scraped = RunLoopUntil(
      loop, [] { return U(mw::超级链接框_登录).Caption() == "已登录"; }, std::chrono::seconds(30));
  if (!scraped) return "the profile was never scraped after the start";
  RefreshProfile();
  Text title = "Mossbrook论坛 ID:";
  title.append(member.name).append(" UID:").append(member.uid);
  if (WindowTitle != title) return "the window title is \"" + GbkToUtf8(WindowTitle) + "\"";
  Text signature = "\r\n个人签名 ";
  signature.append(member.signature).append("\r\n");
  Text points = "[";
  points.append(ToText(member.points)).append("/");
  const Text profile = U(mw::标签2).Caption();
  if (FindText(profile, signature) == -1 || FindText(profile, points) == -1) {
    return "the profile text lacks the member's fields: " + GbkToUtf8(profile);
  }
  if (U(mw::超级列表框_贴子).RowCount() == 0) return "the member's threads were not listed";
  return {};
}

std::string ListsStep() {
  LoadGuidePages("new", 10);
  if (U(mw::超级列表框_贴子).RowCount() == 0) return "the guide view \"new\" listed nothing";
  return {};
}

}  // namespace korvane::bench
