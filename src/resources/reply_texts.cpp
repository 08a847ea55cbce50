// The program's built-in texts. This file is compiled with
// -fexec-charset=GBK, so the literals below are GBK bytes in the binary, as
// the forum and the reply file expect; every blank and punctuation mark in
// them is part of the text.

#include <initializer_list>
#include <string_view>

#include "resources/resources.h"

namespace korvane {

namespace {

// CR LF between lines and none after the last: the form the reply file and
// the two reply sets are split from.
Text JoinLines(std::initializer_list<std::string_view> lines) {
  Text joined;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) joined += "\r\n";
    joined += line;
    first = false;
  }
  return joined;
}

}  // namespace

// Replies 4 and 29 are the same text; both belong to the list.
const Text& DefaultReplyList() {
  static const Text text = JoinLines({
      "感谢大神无私分享",
      "谢谢，应该不错，学习中……",
      "前排留名。膜败",
      "鼓励转贴优秀软件安全工具和文档！",
      "支持一下 楼主加油",
      "我只是路过的。。。。。。。。。。。",
      "简单得不得了。。。",
      "真是太棒了",
      "多谢楼楼分享",
      "力顶！！真给力！",
      "谢谢楼主的无私奉献!!!!!!",
      "应该会用到，谢谢楼主，拿走了～～",
      "好东西必须要顶起来啊",
      "新手上路, 不知道从哪里开始了, 下了看看",
      "很不错，辛苦了",
      "正在学习中～",
      "楼主为大家做贡献！",
      "拿去了，真的太感谢楼主了",
      "赞! 赞! 赞! 重要的事情要说3遍",
      "很方便的工具，感谢楼主整理分享",
      "太棒了哈哈",
      "支持，这种必须支持虽然有些不懂但是还是要学习才知道啊",
      "支持了 回复下载~~~ 感谢楼主",
      "这么好的福利!果断支持",
      "感谢发布原创作品，Quellfang论坛因你更精彩.",
      "Mossbrook有你更精彩!",
      "楼主辛苦了 感谢收集分享",
      "支持楼主～～～～～～～～～～～～～～～～",
      "鼓励转贴优秀软件安全工具和文档！",
      "看起来可以。试试",
      "看看，谢谢楼主",
      "膜拜大牛。。。。",
      "谢谢楼主提供",
      "多谢楼主分享，学习啦！",
      "学习了，大神就是不一样",
      "不错，很好，正需要！！！",
      "欢迎分析讨论交流，Quellfang论坛有你更精彩！",
      "感谢发布作品，Quellfang论坛因你更精彩！",
      "谢谢分享，已收藏",
      "很有意思，学习。",
      "学习学习啦",
      "高度学习了。",
      "楼主好有耐心，感谢",
      "要的就是这样 谢谢了",
      "感谢您的分享。",
      "我来为楼主点赞",
      "支持LZ新手来学习",
      "好牛逼的赶脚。。",
      "这个绝对好东西啊！",
      "学习了学习了",
      "感谢楼主分享！",
      "菜鸟前来膜拜膜拜",
      "不明觉厉前排出售瓜子",
      "多谢楼主的无私分享，这个我正需要",
      "学习一下！！",
      "多谢楼主分享，很实用的技术",
      "学习了，膜拜大神",
      "谢谢请楼主多多分享相关文章",
      "好东西 膜拜下 谢谢",
  });
  return text;
}

const Text& QuestionReplySet() {
  static const Text text = JoinLines({
      "来个大神",
      "s楼楼我帮你顶了",
      "正在一起学习中",
      "有很多东西可以在百度查找",
      "论坛可以查查吧",
      "等回贴不如自已动手",
      "和楼主有同样的问题",
      "一样的问题等...",
      "楼主顶你了",
  });
  return text;
}

const Text& WaterReplySet() {
  static const Text text = JoinLines({
      "楼主水得一手好贴",
      "你已经水得一手湿了，吧",
      "来帮你顶一顶",
      "水漫西马拉雅山了",
      "楼主好无聊",
      "我去我来顶你楼主",
      "楼主我来洗个手",
      "水份这么足先搓个澡",
  });
  return text;
}

const Text& SmileyCodes() {
  static const Text text =
      "{:1_902:}|{:1_912:}|{:1_933:}|{:1_930:}|{:1_928:}|{:1_931:}|{:1_932:}|{:1_934:}|"
      "{:1_921:}|{:1_900:}|:lol|{:1_892:}|{:1_1:}|{:1_886:}|:victory:|{:301_997:}|"
      "{:301_996:}|{:301_1001:}|{:301_990:}|{:301_981:}|{:301_994:}|{:301_993:}|"
      "{:301_984:}|{:301_986:}|{:301_987:}|{:301_988:}|{:301_1010:}|{:301_976:}|"
      "{:301_995:}|{:301_998:}|{:301_1003:}|{:17_1066:}|{:17_1055:}|{:17_1058:}|"
      "{:17_1086:}|{:17_1073:}|{:300_965:}|{:300_961:}|{:300_963:}|{:300_950:}|"
      "{:300_952:}|{:300_970:}";
  return text;
}

}  // namespace korvane
