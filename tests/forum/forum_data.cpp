// The forum's content after start. Rows are built from small tables so that
// every list has what the program filters on: excluded forums, the bounty
// forum, the chat forum, question titles, more than one page.

#include "forum_state.h"

namespace korvane::testing {

namespace {

struct ForumName {
  int fid;
  const char* name;
};

constexpr ForumName kForums[] = {
    {2, "水漫金山"}, {36, "电脑软件"}, {41, "影视资源"}, {12, "悬赏问答区"},
    {36, "电脑软件"}, {52, "回收站"},  {41, "影视资源"}, {2, "水漫金山"},
    {36, "电脑软件"}, {53, "站务处理"},
};

constexpr const char* kTitles[] = {
    "今天天气不错，出来聊聊",   "分享一个好用的截图工具",   "求一部老电影的高清资源",
    "帮忙看看这段批处理哪里错了", "怎么让程序开机自动运行",   "新人报到，请多关照",
    "收藏夹里的几个实用网站",   "[原创] 自己写的小工具",   "周末去哪里玩比较好",
    "硬盘突然变慢了是什么原因",
};

ThreadRow MakeThread(int index) {
  const ForumName& forum = kForums[index % 10];
  ThreadRow t;
  t.tid = 4700 + index;
  t.fid = forum.fid;
  t.forum = forum.name;
  t.title = kTitles[index % 10];
  if (index >= 10) t.title += " (" + std::to_string(index / 10 + 1) + ")";
  t.author = index % 3 == 0 ? "tom" : (index % 3 == 1 ? "jerry" : "lily");
  t.authorUid = 2 + index % 3;
  t.replies = (index * 7) % 31;
  t.views = 40 + (index * 37) % 500;
  t.shares = index % 4;
  t.favourites = (index * 3) % 7;
  t.heat = (index * 11) % 90;
  t.postTime = "2014-3-" + std::to_string(1 + index % 28);
  t.lastReplyTime = "2014-3-" + std::to_string(1 + index % 28) + " 1" + std::to_string(index % 10) + ":30";
  t.body = "这是第 " + std::to_string(index + 1) + " 个帖子的正文。\n欢迎大家回复。";
  return t;
}

std::vector<ThreadRow> Threads(int first, int count) {
  std::vector<ThreadRow> rows;
  for (int i = first; i < first + count; ++i) rows.push_back(MakeThread(i));
  return rows;
}

}  // namespace

ForumState DefaultForumState() {
  ForumState s;
  s.guide["new"] = Threads(0, 45);          // three pages of 20
  s.guide["hot"] = Threads(5, 12);
  s.guide["digest"] = Threads(20, 6);
  s.guide["newthread"] = Threads(10, 25);
  s.guide["sofa"] = Threads(30, 8);
  s.guide["my"] = Threads(40, 4);
  for (ThreadRow& t : s.guide["my"]) {
    t.author = s.member.name;
    t.authorUid = 1;
  }
  s.rankThreads = Threads(0, 15);
  s.rankMembers = {{2, "tom", 25, true},   {3, "jerry", 18, false}, {4, "lily", 12, true},
                   {5, "阿飞", 9, false},  {6, "小鱼儿", 6, true},  {1, s.member.name, 3, true}};

  s.notices["post"] = {{"tom 回复了您的帖子 分享一个好用的截图工具"},
                       {"jerry 回复了您的帖子 新人报到，请多关照", "2013-5-11 08:15"}};
  s.notices["pcomment"] = {{"lily 点评了您在 分享一个好用的截图工具 的帖子"}};
  s.notices["at"] = {{"tom 在主题 周末去哪里玩比较好 中提到了您，"}};
  s.notices["system"] = {{"您的主题 [原创] 自己写的小工具 被 版主 加入精华"},
                         {"恭喜您完成任务 每日签到，获得 积分 2", "2013-5-12 08:00"}};
  s.privateMessages = {{2, "tom", "你好，周末一起去爬山吗？\r\n记得带水。", 4},
                       {5, "阿飞", "资源收到了，谢谢！", 1, "2013-5-10 21:40"}};
  s.darkroom = {{"spam001", "禁止发言", "2013-6-1 00:00", "2013-5-12 09:00", "发布广告"},
                {"flood88", "禁止访问", "永久", "2013-5-11 18:30", "恶意灌水"}};
  s.creditLog = {{"发表回复", "积分", "+1", "", "分享一个好用的截图工具", " 的回复", "2013-05-12 10:22"},
                 {"发表主题", "积分", "+2", "+1", "[原创] 自己写的小工具", " 的回复", "2013-05-11 20:05"},
                 {"任务奖励", "积分", "+2", "", "每日签到", " 的奖励", "2013-05-12 08:00"}};
  for (int i = 0; i < 12; ++i) {
    const ThreadRow t = MakeThread(i);
    s.myReplies.push_back({t.tid, 90000 + i, t.fid, t.title, t.forum});
  }
  return s;
}

}  // namespace korvane::testing
