// The lyrics fetcher against saved pages of both lyrics sites, served on 127.0.0.1.

#include "webimport/LyricsFetcher.h"

#include "FixtureServer.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "engine/net/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sv {
namespace {

using test::FixtureServer;

class LyricsFetcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<FixtureServer>(SV_FIXTURES_DIR "/lyrics"); }
    static void TearDownTestSuite() { server.reset(); }

    QString root(const char* path) const { return QString::fromStdString(server->url(path)); }

    // A fetcher on the fixture site that records every address it asks for.
    LyricsFetcher fetcher(const QString& first, const QString& second) {
        const LyricsFetcher::PageSource http = LyricsFetcher::httpSource(client, [this] { ++pumps; });
        LyricsFetcher f([this, http](const QString& address) {
            asked << address;
            return http(address);
        }, first, second);
        f.onSecondSite = [this] { ++secondSiteCalls; };
        return f;
    }
    LyricsFetcher siteFetcher() { return fetcher(root("/one/"), root("/two/")); }

    static inline std::unique_ptr<FixtureServer> server;
    HttpClient client{[] {
        HttpLimits l;
        l.connectTimeoutSeconds = 5;
        return l;
    }()};
    ServiceRecorder recorder;
    ScopedServices scoped{recorder};
    QStringList asked;
    int pumps = 0;
    int secondSiteCalls = 0;
};

TEST_F(LyricsFetcherTest, FirstSiteGivesCleanedLyricsAndSecondSiteIsNotAsked) {
    LyricsFetcher f = siteFetcher();
    EXPECT_EQ(f.ImportLyrics(QStringLiteral("Beatles"), QStringLiteral("Yesterday"), true),
              QStringLiteral("Yesterday, all my troubles seemed so far away\r\n"
                             "Now it looks as though they're here to stay\r\n\r\n"
                             "Suddenly, I'm not half the man I used to be"));
    EXPECT_EQ(asked, QStringList({root("/one/b.html"), root("/one/b/beatles.html"),
                                  root("/one/lyrics/beatles/yesterday.html")}));
    EXPECT_EQ(secondSiteCalls, 0);
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_GT(pumps, 0);  // window events run while a page is fetched
}

TEST_F(LyricsFetcherTest, NotFoundOnTheFirstSiteAsksTheSecond) {
    struct Case {
        const char* what;
        const char* artist;
        const char* title;
        const char* lyrics;
        const char* message;  // with messages on
    };
    const std::vector<Case> cases = {
        {"artist missing from the index", "ABBA", "Waterloo", "Waterloo\r\nI was defeated, you won the war\r\n",
         "ABBA Was Not Found"},
        {"artist page without lyrics, page declared Windows-1252", "Bangles", "Eternal Flame",
         "Close your eyes, caf\xc3\xa9\r\n", "ETERNAL FLAME Was Not Found"},
        {"title on neither site", "Beatles", "Let It Be", "", "LET IT BE Was Not Found"},
        {"second page holds LYRICS but cannot be cut", "Bangles", "Manic Monday", "",
         "MANIC MONDAY Was Not Found"},
        {"index page missing (404): no message", "Queen", "Bicycle Race", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.calls.clear();
        secondSiteCalls = 0;
        LyricsFetcher f = siteFetcher();
        EXPECT_EQ(f.ImportLyrics(QString::fromUtf8(c.artist), QString::fromUtf8(c.title), true),
                  QString::fromUtf8(c.lyrics));
        EXPECT_EQ(secondSiteCalls, 1);
        EXPECT_EQ(recorder.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        // Without messages, the same search shows none.
        recorder.calls.clear();
        LyricsFetcher quiet = siteFetcher();
        quiet.ImportLyrics(QString::fromUtf8(c.artist), QString::fromUtf8(c.title), false);
        EXPECT_TRUE(recorder.messages().isEmpty());
    }
}

TEST_F(LyricsFetcherTest, SecondSiteTakesTheNamesAsTheFirstLeftThem) {
    LyricsFetcher f = siteFetcher();
    f.ImportLyrics(QStringLiteral("Guns N' Roses"), QStringLiteral("Don't Cry"), false);
    EXPECT_EQ(asked.first(), root("/one/g.html"));
    EXPECT_EQ(asked.last(), root("/two/guns-n-roses-dont-cry-lyrics.html"));
}

TEST_F(LyricsFetcherTest, NonAsciiNamesAreFound) {
    LyricsFetcher f = siteFetcher();
    EXPECT_EQ(f.ImportLyrics(QString::fromUtf8("Bj\xc3\xb6rk"), QString::fromUtf8("J\xc3\xb3ga"), true),
              QString::fromUtf8("All these accidents\r\nthat happen, fj\xc3\xb6ll"));
    EXPECT_EQ(secondSiteCalls, 0);
}

TEST_F(LyricsFetcherTest, ErrorPagesAndRefusedPortGiveNothingAndNoMessage) {
    const QString refused =
        QStringLiteral("http://127.0.0.1:") + QString::number(FixtureServer::refusedPort()) + QStringLiteral("/");
    for (const QString& r : {root("/status/404/"), root("/status/500/"), refused}) {
        SCOPED_TRACE(r.toStdString());
        LyricsFetcher f = fetcher(r, r);
        EXPECT_EQ(f.ImportLyrics(QStringLiteral("Beatles"), QStringLiteral("Yesterday"), true), QString());
        EXPECT_TRUE(recorder.messages().isEmpty());
    }
}

TEST_F(LyricsFetcherTest, LinksNeverLeaveTheSite) {
    // A root on another scheme is never asked at all.
    LyricsFetcher f = fetcher(QStringLiteral("file:///etc/"), QStringLiteral("ftp://127.0.0.1/"));
    EXPECT_EQ(f.ImportLyrics(QStringLiteral("Beatles"), QStringLiteral("Yesterday"), false), QString());
    EXPECT_TRUE(asked.isEmpty());
}

// A root setting that cannot be used is told with the setting's name, its value and what is
// wrong; an empty setting (the default) and whole web addresses are right.
TEST(LyricsRootsTest, ARootThatCannotBeUsedIsToldWithWhatIsWrong) {
    struct Case {
        const char* value;
        const char* wrong;  // nullptr: the root can be used
    };
    const std::vector<Case> cases = {
        {"", nullptr},
        {"http://127.0.0.1/lyrics/", nullptr},
        {"HTTPS://lyrics.example:8080/a", nullptr},
        {"http://user:secret@lyrics.example/", nullptr},
        {"http://[::1]:8080/", nullptr},
        {"http://lyrics.example:", "the port after \":\" is empty"},
        {"http://lyrics.example:/lyrics/", "the port after \":\" is empty"},
        {"http://[::1]:/", "the port after \":\" is empty"},
        {"http://lyrics.example:80a/", "its port is not a number from 1 to 65535"},
        {"http://lyrics.example:0/", "its port is not a number from 1 to 65535"},
        {"http://lyrics.example:65536/", "its port is not a number from 1 to 65535"},
        {"lyrics.example/lyrics/", "it does not begin with http:// or https://"},
        {"ftp://lyrics.example/", "it does not begin with http:// or https://"},
        {"http:///lyrics/", "it names no host"},
        {"http://lyrics example/", "it is not a valid web address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString problem = LyricsFetcher::rootProblem(LyricsFetcher::kSecondRootKey, QString::fromLatin1(c.value));
        if (!c.wrong) {
            EXPECT_EQ(problem, QString());
            continue;
        }
        EXPECT_TRUE(problem.startsWith(QStringLiteral("The lyrics site setting SecondLyricsSiteRoot (section [Options] of ")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(u'"' + QString::fromLatin1(c.value) + QStringLiteral("\": ") +
                                     QString::fromLatin1(c.wrong) + u'.'))
            << problem.toStdString();
    }
    // A password in the address is not shown.
    const QString problem =
        LyricsFetcher::rootProblem(LyricsFetcher::kFirstRootKey, QStringLiteral("http://user:secret@lyrics.example:/"));
    EXPECT_TRUE(problem.contains(QStringLiteral("\"http://user:***@lyrics.example:/\": the port after")))
        << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("secret"))) << problem.toStdString();
}

TEST(LyricsRootsTest, RootsComeFromTheSettingsStore) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(LyricsFetcher::firstRootFromSettings(), QString::fromLatin1(LyricsFetcher::kDefaultFirstRoot));
    EXPECT_EQ(LyricsFetcher::secondRootFromSettings(), QString::fromLatin1(LyricsFetcher::kDefaultSecondRoot));
    QDir().mkpath(config.path() + QStringLiteral("/Sonavelle"));
    QFile ini(Settings::filePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Options]\nFirstLyricsSiteRoot=http://127.0.0.1:9/one\nSecondLyricsSiteRoot=http://127.0.0.1:9/two/\n");
    ini.close();
    EXPECT_EQ(LyricsFetcher::firstRootFromSettings(), QStringLiteral("http://127.0.0.1:9/one/"));
    EXPECT_EQ(LyricsFetcher::secondRootFromSettings(), QStringLiteral("http://127.0.0.1:9/two/"));
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace sv
