// The view's plugins: without the web engine's the program runs on, and the
// login window says in its caption and where the page would be that the
// browser component is missing. A plugin is never loaded from anywhere but an
// absolute folder that holds the real one.

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/ids.h"
#include "forms/login_window.h"
#include "gui_fixture.h"
#include "platform/html/document_engine.h"
#include "platform/qt/browser_factory.h"
#include "platform/qt/login_web_engine.h"
#include "platform/qt/missing_login_browser.h"
#include "platform/qt/plugin_loader.h"
#include "platform/qt/qt_text.h"

namespace korvane::testing {
namespace {

namespace l = forms::login_window;

class MissingBrowserTest : public GuiTest {};

TEST_F(MissingBrowserTest, TheLoginWindowSaysTheBrowserComponentIsMissing) {
  QTemporaryDir empty, broken;
  ASSERT_TRUE(empty.isValid() && broken.isValid());
  const std::string brokenFolder = broken.path().toStdString();
  std::ofstream(brokenFolder + "/" + kLoginWebEngineFile) << "not a shared object";
  // The real plugin, named the way the current directory would reach it.
  const std::string relative =
      std::filesystem::relative(KORVANE_PLUGIN_DIR, std::filesystem::current_path()).string();
  ASSERT_FALSE(relative.empty());
  ASSERT_NE(relative.front(), '/');

  struct Case {
    const char* what;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"no folder at all", {}},
      {"a folder without the plugin", {empty.path().toStdString()}},
      {"a file of that name that is no plugin", {brokenFolder}},
      {"the real plugin, by a relative folder", {relative}},
  };
  runtime->RegisterDesign(l::Design());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime->SetBrowserFactory(QtBrowserFactory(DocumentEngineFactory(), c.folders));
    runtime->LoadWindow(forms::kLoginWindow);
    U(l::超文本浏览框1).SetAddress("http://127.0.0.1:9/member.php?mod=logging&action=login");
    Settle();
    EXPECT_EQ(U(l::window).Caption(), MissingLoginBrowser::Caption());
    QWidget* window = Top(forms::kLoginWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), ToQString(MissingLoginBrowser::Caption()));

    // The notice shows inside the region of the page that the window shows.
    const QLabel* notice = nullptr;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
      if (label->text() == ToDisplayLines(MissingLoginBrowser::Notice())) notice = label;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    const QRect shown(notice->mapTo(window, QPoint(0, 0)), notice->size());
    EXPECT_TRUE(window->rect().contains(shown)) << "the notice lies outside the window";

    // No page loads, so no check closes the window; Esc does.
    EXPECT_EQ(Count("超文本浏览框1", EventKind::NavigateComplete), 0);
    QTest::keyClick(window, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(runtime->IsLoaded(forms::kLoginWindow));
  }
  EXPECT_FALSE(WebEngineMapped());
}

TEST(PluginLoader, EachPluginAnswersToItsOwnInterfaceOnly) {
  EXPECT_NE(LoadSoundPlayer({KORVANE_PLUGIN_DIR}), nullptr);
  // The right file is looked for under each name: the sound plugin is no web
  // engine, whatever folder it is found in.
  EXPECT_EQ(qobject_cast<LoginWebEngine*>(LoadPlugin(kSoundPlayerFile, {KORVANE_PLUGIN_DIR})), nullptr);
  EXPECT_EQ(LoadSoundPlayer({"", "lib/korvane"}), nullptr);
  EXPECT_FALSE(WebEngineMapped()) << "only the web engine's plugin brings the engine";
}

TEST(PluginLoader, AMissingPluginNamesTheFoldersSearchedOnce) {
  QTemporaryDir first, second;
  ASSERT_TRUE(first.isValid() && second.isValid());
  const std::vector<std::string> folders = {first.path().toStdString(), "lib/korvane",
                                            second.path().toStdString()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSoundPlayer(folders), nullptr);
  EXPECT_EQ(LoadSoundPlayer(folders), nullptr);  // the sound output is looked for at every sound
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "korvane: the plugin korvane_sound_output.so was not found; searched: " + folders[0] + ", " +
                folders[2] + "\n");
}

}  // namespace
}  // namespace korvane::testing
