#pragma once
// A fill of NoticeWindow's list: what the member's choice of a tab or a view
// started, a viewer page or a fetch of private messages, credits or replies.
// The member may choose again while a fill waits for the forum, and then the
// newest choice fills the list: an older fill writes nothing when its wait
// ends or its page completes, and fetches nothing further. Choosing the same
// tab again is a newer choice too.

namespace korvane {

class NoticeFill {
 public:
  // Begins the fill of a choice made now; every fill begun before is stale.
  static void Begin();

  // The fill begun last: the one the running handler began, which the
  // routines it calls work for.
  NoticeFill();

  // A later choice began another fill, or the window this fill was begun in
  // has been closed (a window opened again since is another window).
  bool Stale() const;

 private:
  int generation_;
};

}  // namespace korvane
