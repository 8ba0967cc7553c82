#include "core/Settings.h"
#include "engine/Interpreter.h"
#include "engine/PageSplitter.h"
#include "engine/net/WebDownloader.h"
#include "engine/net/ProgressText.h"
#include "engine/net/QueryText.h"

#include "FixtureServer.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace sv {
namespace {

using test::FixtureServer;
using test::TestFolder;

class RecordingDisplay : public DownloadDisplay {
public:
    void downloadActivity(bool active) override { activity.push_back(active); }
    void downloadProgress(const DownloadProgress& p) override { progress.push_back(p); }
    void pumpEvents() override { ++pumps; }
    bool stopRequested() override {
        stoppedByProgress = stopAtProgress > 0 && progress.size() >= stopAtProgress;
        return stop || stoppedByProgress;
    }

    std::vector<bool> activity;
    std::vector<DownloadProgress> progress;
    int pumps = 0;
    bool stop = false;
    // Asks to stop once this many chunks were reported (0: never), so that a transfer no
    // limit ends still ends; stoppedByProgress tells that it came to that.
    std::size_t stopAtProgress = 0;
    bool stoppedByProgress = false;
};

class WebDownloaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        www = std::make_unique<TestFolder>();
        TestFolder::write(www->file("page.txt"), QByteArray(1000, 'p'));
        TestFolder::write(www->file("cap.txt"), QByteArray(kCap, 'c'));
        TestFolder::write(www->file("over.txt"), QByteArray(kCap + 1, 'o'));
        TestFolder::write(www->file("release/codes/release3.txt"), "CODE:11\r\n");
        server = std::make_unique<FixtureServer>(www->path().toStdString());
    }
    static void TearDownTestSuite() {
        server.reset();
        www.reset();
    }
    void SetUp() override {
        HttpLimits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 2;
        limits.lowSpeedBytesPerSecond = 100;
        limits.maxBytes = kCap;
        downloader = std::make_unique<WebDownloader>(HttpClient(limits), &display);
    }
    QByteArray target() const { return TestFolder::read(folder.file("target.txt")); }
    // Whole seconds from `start` to now: the most a progress report made until now can show.
    static std::int64_t secondsSince(WebDownloader::Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::seconds>(WebDownloader::Clock::now() - start).count();
    }
    std::filesystem::path targetPath() const { return folder.fs() / "target.txt"; }

    static constexpr int kCap = 100000;  // the page size cap, in bytes
    static inline std::unique_ptr<TestFolder> www;
    static inline std::unique_ptr<FixtureServer> server;
    TestFolder folder;
    RecordingDisplay display;
    std::unique_ptr<WebDownloader> downloader;
};

TEST_F(WebDownloaderTest, DownloadsPageAndRedirectIntoTarget) {
    for (const char* path : {"/page.txt", "/redirect/page.txt", "/redirect/redirect/page.txt"}) {
        SCOPED_TRACE(path);
        downloader->CopyURLToFile(server->url(path), targetPath());
        EXPECT_FALSE(downloader->webError());
        EXPECT_EQ(target(), QByteArray(1000, 'p'));
        EXPECT_EQ(downloader->downloadBytes(), 1000);
        EXPECT_FALSE(std::filesystem::exists(folder.fs() / "target.txt.part"));
    }
}

// Every way a download can fail leaves an empty target and WebError set, without a message;
// no more than the size cap ever arrives.
TEST_F(WebDownloaderTest, FailuresLeaveEmptyTargetAndSetWebError) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(FixtureServer::refusedPort()) + "/page.txt";
    const struct {
        const char* what;
        std::string address;
        std::int64_t mostBytes = kCap;
    } cases[] = {
        {"not found", server->url("/status/404")},
        {"server error", server->url("/status/500")},
        {"refused port", refused},
        {"local file", "file:///etc/passwd"},
        {"upper-case file scheme", "FILE:///etc/passwd"},
        {"ftp", "ftp://127.0.0.1/page.txt"},
        {"no scheme", "127.0.0.1/page.txt"},
        {"redirect to a local file", server->url("/redirect-to?file%3A%2F%2F%2Fetc%2Fpasswd")},
        {"redirect to a missing page", server->url("/redirect/status/404")},
        {"over the size cap", server->url("/big?200000")},
        // A byte a second: the low-speed limit (100 bytes a second over 2 s) ends it after two
        // or three bytes, the overall limit only after 120. Bytes, not seconds, bound it: a
        // loaded machine makes the server send no faster. 20 is ten times the limit's window.
        {"server that stops sending", server->url("/trickle"), 20},
        // Its late answer would be a page: only the low-speed limit makes this a failure.
        {"server that never answers", server->url("/stall?20")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder::write(folder.file("target.txt"), "old page");
        downloader->CopyURLToFile(c.address, targetPath());
        EXPECT_LE(downloader->downloadBytes(), c.mostBytes);
        EXPECT_TRUE(downloader->webError());
        EXPECT_TRUE(std::filesystem::exists(targetPath()));
        EXPECT_EQ(target(), QByteArray());
        EXPECT_FALSE(std::filesystem::exists(folder.fs() / "target.txt.part"));
    }
}

TEST_F(WebDownloaderTest, APageOfExactlyTheSizeCapIsTakenAndOneByteMoreRefused) {
    const struct {
        const char* what;
        std::string path;
        QByteArray page;  // empty: refused
    } cases[] = {
        {"the cap, its length told", "/cap.txt", QByteArray(kCap, 'c')},
        {"the cap, its length untold", "/big?100000", QByteArray(kCap, 'x')},
        {"one byte more, its length told", "/over.txt", {}},
        {"one byte more, its length untold", "/big?100001", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder::write(folder.file("target.txt"), "old page");
        downloader->CopyURLToFile(server->url(c.path), targetPath());
        EXPECT_EQ(downloader->webError(), c.page.isEmpty());
        EXPECT_EQ(target(), c.page);
    }
}

TEST_F(WebDownloaderTest, EmptyAddressOrTargetLeavesEverythingAlone) {
    TestFolder::write(folder.file("target.txt"), "old page");
    downloader->CopyURLToFile("", targetPath());
    EXPECT_FALSE(downloader->webError());
    downloader->CopyURLToFile(server->url("/page.txt"), {});
    EXPECT_FALSE(downloader->webError());
    EXPECT_EQ(target(), QByteArray("old page"));
    EXPECT_TRUE(display.activity.empty());
}

TEST_F(WebDownloaderTest, FolderThatCannotTakeTheTargetCountsAsFailure) {
    downloader->CopyURLToFile(server->url("/page.txt"), folder.fs() / "missing" / "target.txt");
    EXPECT_TRUE(downloader->webError());
    EXPECT_FALSE(std::filesystem::exists(folder.fs() / "missing"));
}

// A server that keeps sending a byte now and then stays above the low-speed cut-off; the
// overall limit still ends the transfer with the usual failure.
TEST_F(WebDownloaderTest, TricklingServerEndsAtOverallLimit) {
    HttpLimits limits;  // the low-speed cut-off as the program uses it
    limits.totalTimeoutSeconds = 3;
    WebDownloader web(HttpClient(limits), &display);
    // The server sends a byte a second, however loaded the machine: the 3 s limit lets three
    // or four through. This test stops the transfer itself at 30 chunks (each at least a
    // byte), ten times the limit, which the limit must end first.
    display.stopAtProgress = 30;
    const auto started = std::chrono::steady_clock::now();
    web.CopyURLToFile(server->url("/trickle"), targetPath());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));  // not cut before the limit
    EXPECT_FALSE(display.stoppedByProgress);
    EXPECT_LT(web.downloadBytes(), 30);
    EXPECT_TRUE(web.webError());
    EXPECT_EQ(target(), QByteArray());
}

TEST(HttpLimitsTest, OverallLimitComesFromSettingsStore) {
    TestFolder config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(HttpLimits::fromSettings().totalTimeoutSeconds, 120);
    for (const auto& [stored, expected] : std::vector<std::pair<const char*, long>>{
             {"45", 45}, {"0", 120}, {"-3", 120}, {"soon", 120}}) {
        SCOPED_TRACE(stored);
        TestFolder::write(Settings::filePath(), QByteArray("[Options]\nDownloadTimeLimit=") + stored + "\n");
        EXPECT_EQ(HttpLimits::fromSettings().totalTimeoutSeconds, expected);
        EXPECT_EQ(HttpClient::fromSettings().limits().totalTimeoutSeconds, expected);
    }
    qunsetenv("XDG_CONFIG_HOME");
}

// The limits a user meets, as numbers: a changed constant must show here, not pass because the
// expectation was built from the constant itself.
TEST(HttpLimitsTest, PageDownloadAndRunLimitsArePinned) {
    TestFolder config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    WebDownloader web;  // the program's downloader, with no setting stored
    struct Row {
        const char* what;
        long long actual;
        long long expected;
    } rows[] = {
        {"overall time limit (s)", HttpLimits().totalTimeoutSeconds, 120},
        {"overall time limit from settings (s)", HttpLimits::fromSettings().totalTimeoutSeconds, 120},
        {"downloader's overall time limit (s)", web.client().limits().totalTimeoutSeconds,
         120},
        {"size cap (bytes)", HttpLimits().maxBytes, 64LL * 1024 * 1024},
        {"downloader's size cap (bytes)", web.client().limits().maxBytes,
         64LL * 1024 * 1024},
        {"run's copied bytes (bytes)", EngineLimits().maxCopiedBytes, 1024LL * 1024 * 1024},
    };
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
    qunsetenv("XDG_CONFIG_HOME");
}

// A stop ends the transfer then and there: the page the server sends after a second never
// arrives. No low-speed limit could end it first: here it waits 30 s for a byte.
TEST_F(WebDownloaderTest, StopRequestEndsDownloadQuickly) {
    HttpLimits limits;
    limits.lowSpeedSeconds = 30;
    WebDownloader web(HttpClient(limits), &display);
    display.stop = true;
    web.CopyURLToFile(server->url("/stall?1"), targetPath());
    EXPECT_TRUE(web.webError());
    EXPECT_EQ(target(), QByteArray());
    EXPECT_EQ(web.downloadBytes(), 0);
}

TEST_F(WebDownloaderTest, ProgressTextsCountersAndMonitorSwitches) {
    downloader->showDownloadMonitor = true;
    downloader->setDownloadTotalBytes(5'000'000'000LL);  // past 32 bits
    downloader->CopyURLToFile(server->url("/page.txt"), targetPath());
    EXPECT_EQ(downloader->downloadTotalBytes(), 5'000'001'000LL);
    ASSERT_FALSE(display.progress.empty());
    const DownloadProgress& last = display.progress.back();
    EXPECT_EQ(last.address, server->url("/page.txt"));
    EXPECT_EQ(last.currentKBytes, "1 KBytes");
    EXPECT_EQ(last.totalKBytes, "5000001 KBytes");
    EXPECT_TRUE(last.toMonitor);
    EXPECT_FALSE(last.showElapsed);
    EXPECT_EQ(display.activity, (std::vector<bool>{true, false}));
    EXPECT_GT(display.pumps, 0);

    downloader->startBatch();
    downloader->showEngineProgress = true;
    downloader->CopyURLToFile(server->url("/page.txt"), targetPath());
    EXPECT_EQ(downloader->downloadTotalBytes(), 1000);
    const DownloadProgress& shown = display.progress.back();
    EXPECT_TRUE(shown.showElapsed);
    // In the batch's first second: no speed yet. A loaded machine may have reported in a later
    // second, which then shows its seconds and a speed.
    if (secondsSince(downloader->downloadStartTime()) == 0) {
        EXPECT_EQ(shown.elapsed, "00:00:00");
        EXPECT_FALSE(shown.speed.has_value());
    } else {
        EXPECT_EQ(shown.speed.has_value(), shown.elapsed != "00:00:00");
    }
}

TEST_F(WebDownloaderTest, SpeedAppearsOnceASecondHasPassed) {
    downloader->setDownloadStartTime(WebDownloader::Clock::now() - std::chrono::seconds(2));
    downloader->CopyURLToFile(server->url("/page.txt"), targetPath());
    const DownloadProgress& shown = display.progress.back();
    // Two whole seconds into the batch, 1,000 bytes. A loaded machine may have reported in a
    // later second: its seconds and a speed then, never fewer seconds.
    const std::int64_t most = secondsSince(downloader->downloadStartTime());
    if (most == 2) {
        EXPECT_EQ(shown.speed.value_or(""), ".50 KByte/Sec");
        EXPECT_EQ(shown.elapsed, "00:00:02");
    } else {
        EXPECT_TRUE(shown.speed.has_value());
        EXPECT_GE(shown.elapsed, "00:00:02");
        EXPECT_LE(shown.elapsed, ProgressText::elapsed(most));
    }
}

TEST_F(WebDownloaderTest, ReadURLTextReturnsBodyOrSetsWebError) {
    EXPECT_EQ(downloader->ReadURLText(server->url("/release/codes/release3.txt")), "CODE:11\r\n");
    EXPECT_FALSE(downloader->webError());
    EXPECT_EQ(downloader->ReadURLText(server->url("/status/404")), "");
    EXPECT_TRUE(downloader->webError());
    EXPECT_EQ(downloader->ReadURLText("file:///etc/passwd"), "");
    EXPECT_TRUE(downloader->webError());
    EXPECT_EQ(downloader->downloadTotalBytes(), 0);
}

TEST_F(WebDownloaderTest, SendsAgentNameAndPercentEncodedQuery) {
    const std::string address =
        server->url("/echo?q=") + QueryText::encodeSearchText("AC/DC & Co #1? Été");
    EXPECT_EQ(downloader->ReadURLText(address), "/echo?q=AC%2FDC%20%26%20Co%20%231%3F%20%C3%89t%C3%A9");
    // Blanks and letters beyond ASCII left in an address by a page go out encoded.
    EXPECT_EQ(downloader->ReadURLText(server->url("/echo/a b\xc3\xa9 ")), "/echo/a%20b%C3%A9%20");
    EXPECT_FALSE(downloader->webError());
}

TEST(ProgressTextTest, Kilobytes) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0 KBytes"},      {499, "0 KBytes"},    {500, "0 KBytes"},
        {501, "1 KBytes"},    {1000, "1 KBytes"},   {1500, "2 KBytes"},
        {2500, "2 KBytes"},   {2501, "3 KBytes"},   {5'000'000'000'000LL, "5000000000 KBytes"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ProgressText::kilobytes(bytes), text) << bytes;
}

TEST(ProgressTextTest, SpeedAndElapsed) {
    EXPECT_EQ(ProgressText::speed(500, 1).value_or(""), ".50 KByte/Sec");
    EXPECT_EQ(ProgressText::speed(0, 3).value_or(""), ".00 KByte/Sec");
    EXPECT_EQ(ProgressText::speed(1'234'567, 1).value_or(""), "1234.57 KByte/Sec");
    EXPECT_EQ(ProgressText::speed(12'345'678, 1).value_or(""), "12345.68 KByte/Sec");
    EXPECT_EQ(ProgressText::speed(1125, 1).value_or(""), "1.13 KByte/Sec");
    EXPECT_FALSE(ProgressText::speed(1000, 0).has_value());
    EXPECT_EQ(ProgressText::elapsed(0), "00:00:00");
    EXPECT_EQ(ProgressText::elapsed(3661), "01:01:01");
    EXPECT_EQ(ProgressText::elapsed(90000), "25:00:00");
}

TEST(QueryTextTest, EncodesEverythingButUnreservedAndBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Song / Artist", "Song %2F Artist"},
        {"Rock & Roll", "Rock %26 Roll"},
        {"#1?", "%231%3F"},
        {"Été", "%C3%89t%C3%A9"},
        {"a-b.c_d~e", "a-b.c_d~e"},
        {"100%", "100%25"},
        {"a+b=c", "a%2Bb%3Dc"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QueryText::encodeSearchText(in), out) << in;
}

TEST(PageSplitterTest, CutsAtLineFeedsAndEndsWithTwoBlankLines) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"a\r\nb\r\n", "a\r\r\nb\r\r\n  \r\r\n  \r\r\n"},
        {"one\ntwo", "one\r\ntwo  \r\r\n  \r\r\n"},
        {"no line feed at all", "no line feed at all  \r\r\n  \r\r\n"},
        {"", "  \r\r\n  \r\r\n"},
        {"\n\n", "\r\n\r\n  \r\r\n  \r\r\n"},
    };
    for (const auto& [page, lines] : cases) {
        TestFolder folder;
        TestFolder::write(folder.file("html.txt"), page);
        EXPECT_TRUE(PageSplitter::split(folder.file("html.txt"), folder.file("html1.txt")));
        EXPECT_EQ(TestFolder::read(folder.file("html1.txt")), lines) << page.toStdString();
        EXPECT_EQ(TestFolder::read(folder.file("html.txt")), page + "  \r\n  \r\n");
    }
}

TEST(PageSplitterTest, UnwritableTargetFailsWithoutPartialFile) {
    TestFolder folder;
    TestFolder::write(folder.file("FileWebB.txt"), "x\ny\n");
    EXPECT_FALSE(PageSplitter::split(folder.file("FileWebB.txt"), folder.file("missing/FileWeb.txt")));
    EXPECT_FALSE(QFile::exists(folder.file("missing/FileWeb.txt")));
}

}  // namespace
}  // namespace sv
