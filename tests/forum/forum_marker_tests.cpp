// The forum's pages against the program's own cuts: a marker pair taken
// from the page source (pages the program fetches) or from the page's text
// as the document engine renders it (pages read from an embedded viewer)
// must give the value the fixture put there.

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/html/page_render.h"
#include "platform/text/text.h"
#include "test_forum.h"

namespace korvane::testing {
namespace {

struct Cut {
  const char* page;
  const char* left;
  const char* right;
  const char* expected;   // after RemoveAllSpaces (source) or TrimSpaces (text)
};

class ForumMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override { forum_.SetLoginMode(LoginMode::kAlways); }

  std::string Source(const char* page) {
    auto res = client_.Get(page);
    return res ? res->body : std::string();
  }

  Text RenderedText(const char* page) {
    const std::string css = Source("/data/cache/style_1_common.css");
    return RenderPage(GbkToUtf8(Source(page)), forum_.Address(page), [&](const Text&) { return css; })
        .innerText;
  }

  TestForum forum_;
  httplib::Client client_{"127.0.0.1", forum_.Port()};
};

TEST_F(ForumMarkerTest, SourceCuts) {
  const Cut cuts[] = {
      {"/home.php?mod=spacecp&ac=usergroup", "积分:", "</a>", "30"},
      {"/home.php?mod=spacecp&ac=usergroup", "用户组还需积分", "</span>", "170"},
      {"/home.php?mod=spacecp&ac=usergroup", "我的主用户组 -", "</h4></th", "新手上路"},
      {"/home.php?mod=spacecp&ac=usergroup", "晋级用户组 -", "</li>", "注册会员"},
      {"/ic.asp", "您的IP是：", "</center></body></html>", "127.0.0.1"},
      {"/thread-4700-1-1.html", "fid = parseInt('", "'),", "2"},
      {"/thread-4700-1-1.html", "logout&amp;formhash=", "\"", "f3a9c2d1"},
      {"/forum.php?mod=guide&view=new&page=1", "页\"> /", "页</span></label>", "3"},
      {"/forum.php?mod=guide&view=new&page=1", "xst\" >", "</a><img src=", "今天天气不错，出来聊聊"},
      {"/forum.php?mod=guide&view=hot&page=1", "xst\" >", "</a>&nbsp", "新人报到，请多关照"},
      {"/forum.php?mod=guide&view=new&page=1", "_blank\">『", "』</a></td>", "水漫金山"},
      {"/forum.php?mod=guide&view=newthread&page=1", "xi1\">20", "</span></em>", "14-3-11"},
      {"/misc.php?mod=ranklist&type=member&view=post&orderby=today", "space\" target=\"_blank\">", "</a></p>", "25"},
      {"/home.php?mod=space&do=pm", "class=\"xw1\">", "</a> 对", "tom"},
      {"/home.php?mod=space&do=pm", ">共", "条", "4"},
      {"/home.php?mod=spacecp&ac=credit&op=base", "Mossbrook币: </em>", "CB &nbsp", "2"},
      {"/home.php?mod=spacecp&ac=credit&op=base", "违规: </em>", "次</li>", "0"},
      {"/home.php?mod=spacecp&ac=credit&op=log", "</td>\r\n<td>", "<span class=", "积分"},
      {"/home.php?mod=space&uid=1&do=thread&view=me&type=reply&order=dateline&from=space&page=1",
       "pid=\" target=\"_blank\">", "</a>", "今天天气不错，出来聊聊"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(std::string(cut.page) + " " + cut.left);
    EXPECT_EQ(RemoveAllSpaces(TextBetween(Source(cut.page), cut.left, cut.right)), cut.expected);
  }
}

TEST_F(ForumMarkerTest, RenderedProfileTextCuts) {
  const Text text = RenderedText("/home.php?mod=space&do=profile&from=space");
  const Cut cuts[] = {
      {"", "个人资料\r\n", "(UID", "qorvix"},
      {"", "(UID:", ") \r\n邮箱", "1"},
      {"", "个人签名", " 生日", "每天都来逛逛"},
      {"", "手机", " 出生地", "13800000000"},
      {"", "小时", " 最后访问", "注册时间2013-5-1 10:00"},
      {"", " 最后访问", " 注册 IP", "2013-5-12 09:30"},
      {"", " 注册 IP", "上次访问 IP", "127.0.0.1"},
      {"", "上次访问 IP", "上次活动时间", "127.0.0.1"},
      {"", " 上次活动时间", "上次发表时间", "2013-5-12 10:20"},
      {"", "上次发表时间", "所在时区使用", "2013-5-12 10:22"},
      {"", "已用空间", "\r\n免责声明：", "0 B"},
      {"", "|消息", "|提醒", "(2)"},
      {"", "|提醒", "|退出", "(5)"},
      {"", "|积分:", "|用户组", "30"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.left);
    EXPECT_EQ(TrimSpaces(TextBetween(text, cut.left, cut.right)), cut.expected);
  }
  // The activity field holds the group fragment that the program swaps for
  // its own group line.
  EXPECT_EQ(TrimSpaces(TextBetween(text, "活跃概况\r\n", "注册时间")), "用户组  新手上路 \r\n在线时间5 小时");
}

TEST_F(ForumMarkerTest, RenderedViewerPagesHoldTheirLines) {
  const Text thread = RenderedText("/thread-4700-1-1.html");
  EXPECT_EQ(TrimSpaces(TextBetween(thread, "豆瓣网邮件分享", "分享到:  QQ好友和群")),
            "\r\n今天天气不错，出来聊聊\r\ntom 发表于 2014-3-1\r\n这是第 1 个帖子的正文。\r\n欢迎大家回复。\r\n");

  const Text notices = ReplaceSubText(RenderedText("/home.php?mod=space&do=notice&view=mypost&type=post"),
                                      "查看  屏蔽", "");
  const auto lines = SplitText(TextBetween(notices, "\r\n  屏蔽", "免责声明"), "\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(SplitText(lines[1], "   ").front(), "tom 回复了您的帖子 分享一个好用的截图工具");

  const Text darkroom = RenderedText("/forum.php?mod=misc&action=showdarkroom");
  EXPECT_EQ(SplitText(TextBetween(darkroom, "操作时间操作理由", "更多\r\n免责声明"), "\r\n"),
            (std::vector<Text>{"", "spam001禁止发言2013-6-1 00:002013-5-12 09:00发布广告",
                               "flood88禁止访问永久2013-5-11 18:30恶意灌水"}));
}

}  // namespace
}  // namespace korvane::testing
