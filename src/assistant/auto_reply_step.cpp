// One step of the auto-reply engine: which row, which reply, and the post.

#include <algorithm>
#include <optional>
#include <utility>

#include "assistant/auto_reply.h"
#include "assistant/globals.h"
#include "assistant/lists.h"
#include "assistant/post_record.h"
#include "assistant/posting.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/runtime/runtime.h"
#include "resources/resources.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

// Fresh steps that declined threads have started in the chain now running.
int declinedSteps = 0;

struct DrawnRow {
  int row = 0;
  Text title;
  Text forum;
};

// Rows drawn until one lies in an answerable forum. A drawn row that an
// earlier step used is drawn again once per used line, in one pass: the
// list may be shorter than the used rows, so the pass cannot insist.
std::optional<DrawnRow> DrawRow(const std::vector<Text>& usedRows) {
  Unit& list = U(mw::超级列表框_贴子);
  for (int draw = 0; draw < kMaxRowDraws; ++draw) {
    const int last = list.RowCount() - 1;
    int row = RandomInRange(0, last);
    for (const Text& used : usedRows) {
      if (ToText(row) == TrimSpaces(used)) row = RandomInRange(0, last);
    }
    DrawnRow drawn{row, list.CellText(row, 1), list.CellText(row, 2)};
    if (IsAnswerableForum(drawn.forum)) return drawn;
  }
  return std::nullopt;
}

Text LineOf(const Text& replySet, int number) {
  const std::vector<Text> lines = SplitText(TrimSpaces(replySet), "\r\n");
  if (number < 1 || number > static_cast<int>(lines.size())) return {};
  return lines[static_cast<std::size_t>(number - 1)];
}

// Question titles and the chat forum get a line of a built-in set; a
// question in the chat forum gets a chat line.
Text ReplyFor(const DrawnRow& drawn, const Text& canned) {
  Text reply = canned;
  if (FindText(drawn.title, "求") != -1 || FindText(drawn.title, "帮") != -1 || FindText(drawn.title, "怎") != -1) {
    reply = LineOf(QuestionReplySet(), RandomInRange(1, 9));
  }
  if (drawn.forum == "水漫金山") reply = LineOf(WaterReplySet(), RandomInRange(1, 8));
  return reply;
}

// Posts nothing; the wait drawn before the step stands and the run goes on.
void GiveUp(const Text& why) {
  U(mw::选择框4).SetCaption(why);
  if (U(mw::选择框4).Checked()) U(mw::时钟4).SetInterval(1000);
}

}  // namespace

bool IsAnswerableForum(const Text& forum) {
  for (const char* excluded : {"", "回收站", "站务处理", "证据区", "投诉举报区", "悬赏问答区"}) {
    if (forum == excluded) return false;
  }
  return true;
}

void RunFirstAutoReplyStep() {
  const int outer = std::exchange(declinedSteps, 0);
  RunAutoReplyStep();
  declinedSteps = outer;
}

void RunAutoReplyStep() {
  U(mw::时钟4).SetInterval(0);
  if (declinedSteps > std::min(U(mw::超级列表框_贴子).RowCount(), kMaxDeclinedSteps)) {
    GiveUp("贴子都已回过,稍后再试");
    return;
  }
  const std::vector<Text> usedRows = SplitText(TrimSpaces(U(mw::编辑框_随机数).Content()), "\r\n");

  Unit& replies = U(mw::组合框_发表回复);
  if (ReplyIndex >= replies.ItemCount() || ReplyIndex < 0) ReplyIndex = 0;
  const Text canned = replies.ItemText(ReplyIndex);

  const std::optional<DrawnRow> drawn = DrawRow(usedRows);
  if (!drawn) {
    GiveUp("列表中没有可回的贴子");
    return;
  }
  replies.SetEditText(ReplyFor(*drawn, canned));

  ++ReplyIndex;
  WriteSetting(kKeyReplyIndex, ToText(ReplyIndex));

  TitleComboSetByProgram = true;
  SelectTitleInCombo(drawn->title);
  TitleComboSetByProgram = false;

  U(mw::编辑框_随机数).AppendContent("\r\n" + ToText(drawn->row));
  const Text link = U(mw::超级列表框_贴子).CellText(drawn->row, 6);
  U(mw::选择框4).SetCaption("正在发表:(序号" + ToText(drawn->row) + ")");
  CurrentThreadId = ThreadId(link);

  if (U(mw::选择框6).Checked()) {
    CheckAlreadyPosted();
  } else {
    AlreadyPosted = false;
  }

  // A declined thread makes PostReply run a fresh step inside this one.
  const bool declines = AutoReplyRunning && AlreadyPosted;
  if (declines) ++declinedSteps;
  PostReply(replies.EditText(), link);
  if (declines) --declinedSteps;

  if (U(mw::选择框4).Checked()) U(mw::时钟4).SetInterval(1000);
}

}  // namespace korvane
