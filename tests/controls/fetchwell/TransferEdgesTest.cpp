// The download control's transfers at their edges: a stall ends a transfer at RequestTimeout,
// a transfer begun on a secure scheme never follows a redirect to clear text, and FTP SIZE
// works on servers that refuse it in text mode.

#include "DownloaderFixture.h"

#include "controls/fetchwell/InternetTransfer.h"
#include "engine/net/HttpClient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>

using namespace sv;
using namespace sv::fetchwell;
using namespace sv::fetchwell::test;

TEST_F(DownloaderTransfer, LessThanOneKilobyteInTheTimeOutIsAStallThatEndsTheDownloadThen) {
    constexpr int kTimeoutSeconds = 2;
    const auto drip = [](int rate, int seconds) {
        return edge_->url("/drip?" + std::to_string(rate) + "&" + std::to_string(seconds));
    };
    const struct {
        const char* what;
        std::string url;
        QByteArray body;  // what a download that completes gives
    } cases[] = {
        {"no answer at all", http_->url("/stall?30"), {}},
        {"2 bytes a second", drip(2, 30), {}},
        {"300 bytes a second", drip(300, 30), {}},
        // The window moves on: what came before it does not count.
        {"4 KiB at once, then nothing", edge_->url("/burst?4096&30"), {}},
        // Each one-second burst alone is over the kilobyte, so a loaded machine's late burst
        // cannot leave a window short of it.
        {"2000 bytes a second: slow, not stalled", drip(2000, 4), QByteArray(2000 * 4, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEvents();
        TestFolder::write(target, "old content");
        LateBound::set(d.get(), "RequestTimeout", kTimeoutSeconds);
        QElapsedTimer timer;
        timer.start();
        download(c.url);
        if (!c.body.isEmpty()) {
            EXPECT_EQ(events.errors, QStringList());
            EXPECT_EQ(TestFolder::read(target), c.body);
            continue;
        }
        EXPECT_EQ(events.errors, QStringList({"Not Connected"}));
        EXPECT_EQ(TestFolder::read(target), "old content");
        EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
        // Cut off at the time-out: not before it, and not once the server ends after 30 s. The
        // upper bound is five times the time-out, a margin no load takes a timer to.
        EXPECT_GE(timer.elapsed(), kTimeoutSeconds * 1000);
        EXPECT_LT(timer.elapsed(), kTimeoutSeconds * 1000 * 5);
    }
}

TEST_F(DownloaderTransfer, ExecuteSizeSwitchesToBinaryModeFirst) {
    // The fixture's FTP server, like many, refuses SIZE in text mode.
    LateBound::set(d.get(), "URL", QString::fromStdString(ftp_->url("/")));
    LateBound::call(d.get(), "Execute", {QVariant(), "SIZE data.bin"});
    ASSERT_TRUE(waitFor([&] { return !d->StillExecuting(); }));
    EXPECT_EQ(events.states.last(), InternetTransfer::ResponseCompleted) << d->inet()->lastError().toStdString();
    EXPECT_TRUE(d->inet()->responseHeaders().contains("213 " + QByteArray::number(source("data.bin").size())))
        << d->inet()->responseHeaders().toStdString();
}

// A loopback HTTPS server with a certificate of its own, made for the test.
TEST(SecureRedirects, ATransferBegunOnHttpsNeverFollowsARedirectToClearText) {
    TestFolder tls;
    TestFolder plain;
    for (const TestFolder* site : {&tls, &plain}) TestFolder::write(site->file("small.txt"), "hello\n");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", tls.file("key.pem"), "-out", tls.file("cert.pem")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "SKIPPED LOUDLY: no certificate could be made (is openssl installed?): "
                     << openssl.readAll().toStdString();
    FixtureServer secure(tls.path().toStdString(), "tests/controls/fetchwell/fixture_edge_server.py", "https");
    FixtureServer clear(plain.path().toStdString(), "tests/controls/fetchwell/fixture_edge_server.py", "http");
    FixtureServer ftp(plain.path().toStdString(), "tests/controls/fetchwell/fixture_ftp_server.py", "ftp");

    const HttpClient client(InternetTransfer::limitsFor(10, 1 << 20));
    const auto fetch = [&](const FixtureServer& from, const std::string& to, std::string& body) {
        TransferRequest request;
        request.schemes = TransferSchemes::WebAndFtp;
        request.caFile = tls.file("cert.pem").toStdString();
        request.address = from.url("/redirect-to?" + QUrl::toPercentEncoding(QString::fromStdString(to)).toStdString());
        body.clear();
        return client.perform(request, [&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
    };
    const struct {
        const char* what;
        const FixtureServer& from;
        std::string to;
        bool followed;
    } cases[] = {
        {"https to ftp", secure, ftp.url("/small.txt"), false},
        {"https to http", secure, clear.url("/small.txt"), false},
        {"https to https", secure, secure.url("/small.txt"), true},
        {"http to ftp: nothing to lose", clear, ftp.url("/small.txt"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body;
        const HttpResult result = fetch(c.from, c.to, body);
        if (c.followed) {
            EXPECT_TRUE(result.ok()) << result.message;
            EXPECT_EQ(body, "hello\n");
        } else {
            EXPECT_EQ(result.outcome, HttpOutcome::NotAllowed) << result.message;
            EXPECT_EQ(body, "");
        }
    }
}
