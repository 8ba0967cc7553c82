/*
 * Checks how the program looks for a newer release, using a local HTTP server in place of the real
 * site. A test writes the release file into the served folder, CHECK_UPDATES downloads it and
 * compares the number after "CODE:" with the program's own release, and a recording Ui notes each
 * window, message and opened address in order. Further tests take the site address from the
 * settings file and the own release from globale(), or send the messages through the services. The
 * folder and server are shared by the whole suite, so a test that depends on the release file
 * writes it first.
 */
#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/Settings.h"
#include "engine/net/WebDownloader.h"
#include "engine/net/ReleaseCheck.h"

#include "FixtureServer.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sv {
namespace {

using test::FixtureServer;
using test::TestFolder;

// All calls go into one list, so a test can check their order across windows, messages and the
// browser. Message texts are long and kept apart; the list holds only the kind and the title.
class RecordingUi : public ReleaseCheck::Ui {
public:
    void showWait(const std::string& caption) override { calls.push_back("wait " + caption); }
    void unloadWait() override { calls.push_back("unload"); }
    int message(const std::string& text, const std::string& title, Icon icon) override {
        calls.push_back(std::string(icon == Icon::Critical ? "stop " : "warn ") + title);
        texts.push_back(text);
        return 1;
    }
    void openWebAddress(const std::string& address) override { calls.push_back("open " + address); }
    std::vector<std::string> calls;
    std::vector<std::string> texts;
};

class ReleaseCheckTest : public ::testing::Test {
protected:
    // The server is given the folder's path, so the folder is made first and, in the teardown,
    // removed last.
    static void SetUpTestSuite() {
        www = std::make_unique<TestFolder>();
        server = std::make_unique<FixtureServer>(www->path().toStdString());
    }
    static void TearDownTestSuite() {
        server.reset();
        www.reset();
    }
    // Rewrites the release file and uses a new recorder each time, so no case sees the calls of
    // another. The own release is 10.
    std::vector<std::string> check(const QByteArray& releaseFile) {
        TestFolder::write(www->file("site/codes/release3.txt"), releaseFile);
        RecordingUi ui;
        ReleaseCheck::CHECK_UPDATES(downloader, ui, server->url("/site/"), 10);
        return ui.calls;
    }
    static inline std::unique_ptr<TestFolder> www;
    static inline std::unique_ptr<FixtureServer> server;
    WebDownloader downloader;
};

TEST_F(ReleaseCheckTest, NewerCodeShowsMessageAndOpensSite) {
    // The site is opened after the message and while the wait window is still up; that window
    // closes last.
    const std::vector<std::string> told = {"wait Checking Updates...", "stop New release available!",
                                           "open " + server->url("/site/"), "unload"};
    const std::vector<std::string> silent = {"wait Checking Updates...", "unload"};
    // Only a number above 10 counts as newer, so 10 and 10.5 stay silent. The word must be in
    // capitals. Blanks and tabs are skipped even between digits, so "1 1" reads as 11. With two
    // codes in the file the later CODE:1 does not override 12, and the minus sign counts, so -20
    // is not taken for 20.
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {"CODE:11\r\n", true},   {"CODE:10", false},        {"CODE:9\r\n", false},
        {"CODE: 11", true},      {"code:11", false},        {"", false},
        {"release CODE:12 and CODE:1", true}, {"CODE:abc", false}, {"CODE:1 1", true},
        {"CODE:\t12", true},     {"CODE:10.5", false},      {"CODE:-20", false},
    };
    for (const auto& [file, newer] : cases) {
        EXPECT_EQ(check(file), newer ? told : silent) << file.toStdString();
    }
}

TEST_F(ReleaseCheckTest, UnreachableReleaseFileWarnsOnceAfterClosingWaitWindow) {
    RecordingUi ui;
    // Here the server answers but has no such file. The wait window must be gone before the
    // warning appears, the reverse of the order for a new release.
    ReleaseCheck::CHECK_UPDATES(downloader, ui, server->url("/nowhere/"), 10);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait Checking Updates...", "unload", "warn Warning"}));
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_EQ(ui.texts[0],
              "Error reading from Web.  Are you connected? Proxy problems? (configuration)\r\n\r\n"
              "If you are connected it's possible that Sonavelle can't detect it. Please OPEN an Explorer "
              "window and set it to not OFF-LINE (Or check proxy settings)\r\n\r\n"
              "If this doesn't work check if you have a firewall that blocks access to the Web.");

    // Nothing accepts connections on this port, so the download fails before any answer comes; the
    // user gets the same warning.
    RecordingUi refused;
    ReleaseCheck::CHECK_UPDATES(downloader, refused,
                                "http://127.0.0.1:" + std::to_string(FixtureServer::refusedPort()) + "/", 10);
    EXPECT_EQ(refused.calls.back(), "warn Warning");
}

TEST_F(ReleaseCheckTest, NewReleaseTextIsExact) {
    TestFolder::write(www->file("site/codes/release3.txt"), "CODE:11");
    RecordingUi ui;
    ReleaseCheck::CHECK_UPDATES(downloader, ui, server->url("/site/"), 10);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_EQ(ui.texts[0],
              "There is a new release of Reelmoor. Go to web site!  (Help -> Official web site)\r\n\r\n"
              "(you can shut down this function in the config window)");
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// Pointing XDG_CONFIG_HOME at an empty folder keeps the user's own settings out of the test.
// Without a settings file the default root is returned; once the file is written the next call
// already uses it, and "/maker" becomes "/maker/".
TEST(ReleaseSiteRootTest, ComesFromSettingsStoreWithClosingSlash) {
    TestFolder config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(ReleaseCheck::releaseSiteRoot(), ReleaseCheck::kDefaultReleaseSiteRoot);
    TestFolder::write(Settings::filePath(), "[Options]\nReleaseSiteRoot=http://127.0.0.1:1/maker\n");
    EXPECT_EQ(ReleaseCheck::releaseSiteRoot(), "http://127.0.0.1:1/maker/");
}

// Calls the short form, which is given neither site nor release number and has to find both
// itself.
TEST_F(ReleaseCheckTest, ConfiguredSiteAndOwnReleaseAreUsed) {
    TestFolder config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TestFolder::write(Settings::filePath(),
                      QByteArray("[Options]\nReleaseSiteRoot=") + server->url("/site").c_str() + "\n");
    TestFolder::write(www->file("site/codes/release3.txt"), "CODE:11");
    RecordingUi ui;
    // The file offers 11, so an own release of 11 is up to date and leaves two calls.
    globale().releaseNumber = 11;
    ReleaseCheck::CHECK_UPDATES(downloader, ui);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait Checking Updates...", "unload"}));
    globale().releaseNumber = 10;
    ReleaseCheck::CHECK_UPDATES(downloader, ui);
    // The second check adds four calls to the first two: wait at 2, message at 3, open at 4 and
    // unload at 5.
    EXPECT_EQ(ui.calls.size(), 6u);
    EXPECT_EQ(ui.calls[4], "open " + server->url("/site/"));
}

TEST(ReleaseCheckServicesTest, MessagesAndBrowserGoThroughServices) {
    ServiceRecorder recorder;
    // Declared after the recorder, so it is destroyed first and the recorder outlives it.
    ScopedServices scoped(recorder);
    ReleaseCheck::ServicesUi ui;
    int waits = 0;
    // Counts up only for the exact caption and down on each unload, so a wrong caption would end
    // at -1 and a window left open at 1.
    ui.onShowWait = [&](const std::string& caption) { waits += caption == "Checking Updates..."; };
    ui.onUnloadWait = [&] { --waits; };
    WebDownloader downloader;
    ReleaseCheck::CHECK_UPDATES(downloader, ui,
                                "http://127.0.0.1:" + std::to_string(test::FixtureServer::refusedPort()) + "/", 10);
    EXPECT_EQ(waits, 0);
    // A single recorded call also proves that no browser was opened after the failed download.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].kind, ServiceRecorder::Kind::Message);
    EXPECT_EQ(recorder.calls[0].title, "Warning");
    EXPECT_EQ(recorder.calls[0].icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace sv
