#include "notices/notice_fill.h"

#include "forms/ids.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

// Fills begun in this run; the window's creation begins one too, so a fill of
// an earlier window is never taken for one of the window open now.
int g_fillGeneration = 0;

}  // namespace

void NoticeFill::Begin() { ++g_fillGeneration; }

NoticeFill::NoticeFill() : generation_(g_fillGeneration) {}

bool NoticeFill::Stale() const {
  return generation_ != g_fillGeneration || !CurrentRuntime().IsLoaded(forms::kNoticeWindow);
}

}  // namespace korvane
