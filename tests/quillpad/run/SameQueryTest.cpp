// Quillpad debugs the scripts Sonavelle runs, so for one script and one title both programs'
// run drivers ask the site for the same page. The fixture server's /echo page answers with the
// request target it received, which each run leaves in its page file.

#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "engine/Dialect.h"
#include "engine/Interpreter.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/RunDriver.h"
#include "engine/run/RunHost.h"
#include "engine/run/RunSettings.h"
#include "quillpad/run/QuillpadRunDriver.h"
#include "quillpad/run/QuillpadRunHost.h"

#include "FixtureServer.h"
#include "TestFolder.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace sv {
namespace {

using test::FixtureServer;
using test::TestFolder;

// The engine's side of both hosts: nothing shown, every question answered with its first
// button, and what was asked kept.
template <class Host>
class QuietHost : public Host {
public:
    QStringList asked;

    MessageAnswer ask(const EngineMessage& m) override {
        asked << m.text;
        return m.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    void pumpEvents() override {}
    QString fieldText(const QString&) const override { return {}; }
    void setFieldText(const QString&, const QString&) override {}
    void setMarker(int) override {}
    void addCandidate(const QString&) override {}
    void clearCandidates() override {}
    void showVariable(const QString&) override {}
    QString searchTitle() const override { return {}; }
    void setStatusBlinking(bool) override {}
    void setCandidateListEnabled(bool) override {}
    void clearResults() override {}
    void showCover(const QImage&) override {}
    void setStatusCaption(const QString&, bool) override {}
};

// Sonavelle's import runner.
class SonavelleHost : public QuietHost<RunHost> {
public:
    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    bool stopRequested() override { return false; }
    void setPageProcessing(bool) override {}
    void showResultPanel(bool) override {}
    void setStatusVisible(bool) override {}
    void setActionButtons(bool, bool, bool) override {}
    QStringList candidateLines() const override { return {}; }
    bool quickImport() const override { return false; }
    bool openQueryInBrowser() const override { return false; }
    bool skipWithoutDirectPage() const override { return false; }
    void listAsNotImported() override {}
    void importNextSong() override {}
    void saveSong() override {}
    void setMonitorStatus(const QString&) override {}
};

// Quillpad's editor and result window.
class QuillpadHost : public QuietHost<QuillpadRunHost> {
public:
    bool isBreakpoint(int) const override { return false; }
    void pauseScript() override {}
    void runEnded() override {}
    void enableSave() override {}
};

HttpLimits quickLimits() {
    HttpLimits limits;
    limits.connectTimeoutSeconds = 5;
    limits.lowSpeedSeconds = 3;
    return limits;
}

class SameQueryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        site = std::make_unique<TestFolder>();
        server = std::make_unique<FixtureServer>(site->path().toStdString());
    }
    static void TearDownTestSuite() {
        server.reset();
        site.reset();
    }

    // A script for both programs whose query page is /echo: the header keys Sonavelle reads,
    // the query line, an empty right-page section. `header` and `query` go in as bytes, so a
    // Windows-1252 script stays one.
    QString writeScript(const QString& name, const QByteArray& header, const QByteArray& query) const {
        const QString path = QDir(app.path()).filePath(name);
        TestFolder::write(path, "Both programs' query\r\n#SCRIPTGENERATION#=2\r\n" + header + "#WEBQUERY#=" +
                                    QByteArray::fromStdString(server->url("/echo?q=")) + query +
                                    "\r\n#RIGHTPAGEFOUND#\r\n#ENDRIGHTPAGEFOUND#\r\n");
        return path;
    }

    // The request target Sonavelle's import sends for the title.
    QByteArray sonavelleAsks(const QString& script, const QString& title) {
        TestFolder folder;
        QDir(folder.path()).mkpath(QStringLiteral("TempDir"));
        RunSettings settings;
        settings.appFolder = folder.path();
        settings.coverFolder = folder.file(QStringLiteral("covers"));
        settings.scriptPathFull = script;
        settings.searchText = title;
        SonavelleHost host;
        WebDownloader web{HttpClient(quickLimits())};
        Interpreter ip(Dialect::sonavelle(), host, web, EngineConfig{settings.tempDir(), EngineLimits{}});
        RunDriver driver(ip, host, web, settings);
        driver.INIZIO_SCRIPT();
        EXPECT_TRUE(host.asked.isEmpty()) << host.asked.join('\n').toStdString();
        return TestFolder::read(folder.file(QStringLiteral("TempDir/html1.txt")));
    }

    // The request target Quillpad's run sends for the title.
    QByteArray quillpadAsks(const QString& script, const QString& title) {
        TestFolder folder;
        QDir(folder.path()).mkpath(QStringLiteral("TempDir"));
        QuillpadRunSettings settings;
        settings.appFolder = folder.path();
        settings.scriptPathFull = script;
        settings.searchText = title;
        QuillpadHost host;
        QuillpadRunDriver driver(host, HttpClient(quickLimits()));
        driver.INIZIO_SCRIPT(settings);
        driver.stopScript();
        EXPECT_TRUE(host.asked.isEmpty()) << host.asked.join('\n').toStdString();
        return TestFolder::read(folder.file(QStringLiteral("TempDir/html1.txt")));
    }

    static inline std::unique_ptr<TestFolder> site;
    static inline std::unique_ptr<FixtureServer> server;
    TestFolder app;
    ServiceRecorder services;
    ScopedServices scoped{services};
};

TEST_F(SameQueryTest, BothProgramsAskForTheSamePageForATitle) {
    struct Script { const char* what; QByteArray header; QByteArray query; };
    const Script scripts[] = {
        {"UTF-8", "", "#MOVIE#&kind=song"},
        // The script's own text keeps its bytes; the title goes in as UTF-8 in both.
        {"UTF-8, a non-ASCII word of its own", "", "#MOVIE#&genre=\xc3\x89lectro"},
        {"Windows-1252, a non-ASCII word of its own", "", "#MOVIE#&genre=\xc9lectro"},
        {"blanks replaced by \"+\"", "#REPLACESPACES#=+\r\n", "#MOVIE# &kind=song"},
    };
    const QString titles[] = {
        QStringLiteral("Rock & Roll"), QStringLiteral("C# Minor"),  QStringLiteral("100% Pure"),
        QStringLiteral("A+B"),         QStringLiteral("Bj\u00f6rk J\u00f3ga"), QStringLiteral("2010 (1984)"),
    };
    int n = 0;
    for (const Script& s : scripts) {
        const QString script = writeScript(QStringLiteral("script%1.txt").arg(n++), s.header, s.query);
        for (const QString& title : titles) {
            const std::string what = std::string(s.what) + ", title " + title.toStdString();
            const QByteArray sonavelle = sonavelleAsks(script, title);
            ASSERT_TRUE(sonavelle.startsWith("/echo?q=")) << what << ": " << sonavelle.constData();
            EXPECT_EQ(quillpadAsks(script, title), sonavelle) << what;
            if (s.header.isEmpty()) {
                // The site reads the whole title as the search, "&", "#", "%", "+" and all.
                const QByteArray q = sonavelle.mid(8).split('&').front();
                EXPECT_EQ(QUrl::fromPercentEncoding(q), title) << what;
            }
        }
    }
    // As the site receives it.
    EXPECT_EQ(quillpadAsks(QDir(app.path()).filePath(QStringLiteral("script0.txt")), QStringLiteral("Rock & Roll")),
              "/echo?q=Rock%20%26%20Roll&kind=song");
    EXPECT_EQ(quillpadAsks(QDir(app.path()).filePath(QStringLiteral("script3.txt")), QStringLiteral("Rock & Roll")),
              "/echo?q=Rock+%26+Roll+&kind=song");
}

}  // namespace
}  // namespace sv
