#pragma once
// The download tests' fixture: a control on a recording site, an output folder, and loopback
// servers for HTTP, FTP and the edge cases (a dripping body, redirects anywhere).

#include "FetchwellTestSupport.h"
#include "FixtureServer.h"
#include "TestFolder.h"

#include "controls/host/LateBound.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace sv::fetchwell::test {

using sv::test::FixtureServer;
using sv::test::TestFolder;

inline QByteArray randomBytes(int size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& c : bytes) c = char(generator.generate() & 0xFF);
    return bytes;
}

// The files a folder holds besides the ones named.
inline QStringList leftovers(const QString& folder, const QStringList& expected) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : expected) names.removeAll(e);
    return names;
}

class DownloaderTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TestFolder;
        TestFolder::write(root_->file("data.bin"), randomBytes(3 * 1024 * 1024 + 17, 7));
        TestFolder::write(root_->file("small.txt"), "hello\n");
        http_ = new FixtureServer(root_->path().toStdString());
        ftp_ = new FixtureServer(root_->path().toStdString(), "tests/controls/fetchwell/fixture_ftp_server.py", "ftp");
        edge_ = new FixtureServer(root_->path().toStdString(), "tests/controls/fetchwell/fixture_edge_server.py", "http");
    }
    static void TearDownTestSuite() {
        delete http_;
        delete ftp_;
        delete edge_;
        delete root_;
    }
    void SetUp() override {
        d = placedDownloader(std::make_shared<FakeSecretStore>());
        events.watch(*d);
        target = out.file("target.bin");
    }
    // Starts DownloadFile of url into the target and waits for its end.
    void download(const std::string& url, int timeoutMs = 60000) {
        LateBound::set(d.get(), "URL", QString::fromStdString(url));
        LateBound::set(d.get(), "TargetFile", target);
        LateBound::call(d.get(), "DownloadFile");
        EXPECT_TRUE(waitFor([&] { return events.ended() && d->reader()->running() == 0; }, timeoutMs));
    }
    void resetEvents() {
        QObject::disconnect(d.get(), nullptr, nullptr, nullptr);
        events = {};
        events.watch(*d);
    }
    static QByteArray source(const char* name) { return TestFolder::read(root_->file(name)); }

    static inline TestFolder* root_ = nullptr;
    static inline FixtureServer* http_ = nullptr;
    static inline FixtureServer* ftp_ = nullptr;
    static inline FixtureServer* edge_ = nullptr;
    TestFolder out;
    QString target;
    std::unique_ptr<Downloader> d;
    Events events;
};

}  // namespace sv::fetchwell::test
