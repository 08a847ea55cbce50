#pragma once
// The auto-reply engine: while 选择框4 is ticked it answers a random thread of
// the thread list, then waits a countdown on 时钟4 whose length the last
// post's outcome decided, and answers the next.

#include "platform/text/text.h"

namespace korvane {

class Runtime;

// Clicked of 选择框4: starts a run (the first step at once) or stops it.
void ToggleAutoReply();
// One step: draw a thread row and a reply, select the title, post. Also the
// fresh draw that a declined thread hands back from PostReply.
void RunAutoReplyStep();
// TimerTick of 时钟4: one second of the countdown; its last tick runs a step.
void TickAutoReply();

// A run's first step: a chain of declined threads starts counting anew, also
// when a run is started inside another post's wait.
void RunFirstAutoReplyStep();

// A step draws at most this many rows looking for an answerable one.
inline constexpr int kMaxRowDraws = 200;
// Fresh steps after declined threads, at most the list's row count and never
// more than this.
inline constexpr int kMaxDeclinedSteps = 50;

// Whether a step may answer a thread of this forum: not the empty name, not
// one of the excluded forums, not the bounty question forum.
bool IsAnswerableForum(const Text& forum);
// Whole minutes of a countdown, rounded up in single precision.
int CountdownMinutes(int secondsLeft);

void BindAutoReplyRoutines(Runtime& runtime);

}  // namespace korvane
