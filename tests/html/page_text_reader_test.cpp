// The page-text reader over the runtime's window tree: which window it asks,
// what the shared document variable holds afterwards, and what GetPageText
// then gives, for each row of its failure table and its edge cases.

#include <gtest/gtest.h>

#include "platform/headless/headless_loop.h"
#include "platform/html/html_document.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"

namespace korvane {
namespace {

class PageTextReader : public ::testing::Test {
 protected:
  PageTextReader() : rt(loop) {
    SetCurrentRuntime(&rt);
    CreateDocumentObject();
  }
  ~PageTextReader() override {
    ReleaseDocumentObject();
    SetCurrentRuntime(nullptr);
  }

  WindowTree& Tree() { return rt.Windows(); }

  // A browser window under `parent` that answers with `document`'s key.
  int Browser(int parent, std::shared_ptr<HtmlDocument> document) {
    return Tree().Create(parent, kBrowserServerClass,
                         [this, document](unsigned message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                           ++asked;
                           if (message != Tree().RegisterMessage("WM_HTML_GETOBJECT")) return 0;
                           return LresultFromObject(document);
                         });
  }

  static std::shared_ptr<HtmlDocument> Page(const char* text) {
    return HtmlDocument::Parsed("http://bbs.example/", text);
  }

  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  Runtime rt;
  int asked = 0;
};

TEST_F(PageTextReader, FindsTheFirstBrowserWindowDepthFirst) {
  const int top = Tree().Create(0, kWindowClass);
  const int second = Tree().Create(top, kUnitClass);  // created first: second in z-order
  const int shallow = Browser(second, Page("浅"));
  const int first = Tree().Create(top, kUnitClass);  // created last: first in z-order
  const int deep = Browser(Tree().Create(Tree().Create(first, kUnitClass), kUnitClass), Page("深"));
  ASSERT_EQ(Tree().FindChild(top, 0), first);
  // The first sibling's whole subtree comes before the next sibling, so the
  // deep window wins over the shallow one.
  EXPECT_EQ(FindBrowserServerWindow(top), deep);
  EXPECT_EQ(FindBrowserServerWindow(second), shallow);
  EXPECT_EQ(FindBrowserServerWindow(shallow), 0);  // only below the window
  EXPECT_TRUE(AcquirePageDocument(top));
  EXPECT_EQ(GetPageText(), "深");

  // A browser window is taken before one inside it.
  const int holder = Tree().Create(0, kWindowClass);
  const int outer = Browser(holder, Page("外"));
  Browser(outer, Page("内"));
  EXPECT_EQ(FindBrowserServerWindow(holder), outer);
}

TEST_F(PageTextReader, FailureTable) {
  const int top = Tree().Create(0, kWindowClass);
  Browser(Tree().Create(top, kUnitClass), Page("之前的页"));
  const int bare = Tree().Create(0, kWindowClass);
  Tree().Create(bare, kUnitClass);
  const int mute = Tree().Create(0, kWindowClass);
  Tree().Create(mute, kBrowserServerClass);  // no procedure: the send fails
  // Answers with the key of a document that no longer exists.
  std::intptr_t staleKey = LresultFromObject(Page("已释放"));
  const int stale = Tree().Create(Tree().Create(0, kWindowClass), kBrowserServerClass,
                                  [staleKey](unsigned, std::uintptr_t, std::intptr_t) { return staleKey; });
  const int rootless = Browser(Tree().Create(0, kWindowClass), HtmlDocument::Blank("1"));

  struct Row {
    const char* situation;
    int window;
    bool result;
    bool documentAfter;  // PageDocumentObject holds a document afterwards
    const char* textAfter;
  } rows[] = {
      {"window handle 0", 0, false, true, "之前的页"},
      {"no browser window at or below", bare, false, true, "之前的页"},
      {"the browser window does not answer", mute, false, false, ""},
      {"the answer names no live document", stale, false, false, ""},
      {"the document has no root element", rootless, true, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    ASSERT_TRUE(AcquirePageDocument(top));
    EXPECT_EQ(AcquirePageDocument(row.window), row.result);
    EXPECT_EQ(!PageDocumentObject.IsEmpty(), row.documentAfter);
    EXPECT_EQ(GetPageText(), row.textAfter);
  }
}

TEST_F(PageTextReader, TheUnitsOwnBrowserWindowIsUsedWithoutASearch) {
  const int browser = Browser(Tree().Create(0, kWindowClass), Page("本窗口"));
  Browser(browser, Page("子窗口"));
  EXPECT_TRUE(AcquirePageDocument(browser));
  EXPECT_EQ(GetPageText(), "本窗口");
}

TEST_F(PageTextReader, ASecondAcquisitionReplacesAndReleasesTheFirst) {
  auto first = Page("第一页");
  auto second = Page("第二页");
  std::weak_ptr<HtmlDocument> firstAlive = first;
  const int a = Browser(Tree().Create(0, kWindowClass), first);
  const int b = Browser(Tree().Create(0, kWindowClass), second);
  first.reset();  // the window's answer still holds it
  ASSERT_TRUE(AcquirePageDocument(a));
  ASSERT_TRUE(AcquirePageDocument(b));
  EXPECT_EQ(GetPageText(), "第二页");
  Tree().Destroy(a);  // its procedure let go of the page too
  EXPECT_TRUE(firstAlive.expired());
  // Reading does not change the variable.
  EXPECT_EQ(GetPageText(), "第二页");
}

TEST_F(PageTextReader, WithoutAnyDocumentTheTextIsEmpty) {
  EXPECT_EQ(GetPageText(), "");
  const int browser = Tree().Create(Tree().Create(0, kWindowClass), kBrowserServerClass,
                                    [](unsigned, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  // A viewer that has loaded nothing yet answers without a document.
  EXPECT_FALSE(AcquirePageDocument(browser));
  EXPECT_EQ(GetPageText(), "");
}

TEST(PageDocumentHolder, ReadingBeforeCreationAndAfterReleaseIsSafe) {
  ReleaseDocumentObject();
  EXPECT_EQ(GetPageText(), "");
  auto page = HtmlDocument::Parsed("x", "text");
  std::weak_ptr<HtmlDocument> alive = page;
  PageDocumentObject = ComObject(page);
  page.reset();
  EXPECT_EQ(GetPageText(), "text");
  ReleaseDocumentObject();
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(GetPageText(), "");
  CreateDocumentObject();
  EXPECT_EQ(GetPageText(), "");
}

}  // namespace
}  // namespace korvane
