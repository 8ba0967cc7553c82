// The download control: properties and their bag, the password's protected form, downloads
// over HTTP and FTP from loopback servers, the failures and their events, and Execute.

#include "DownloaderFixture.h"

#include "controls/fetchwell/PasswordVault.h"
#include "controls/host/FormHost.h"
#include "core/Error.h"

#include <QJsonDocument>

using namespace sv;
using namespace sv::fetchwell;
using namespace sv::fetchwell::test;

// ---- properties --------------------------------------------------------------------------

TEST(DownloaderProperties, DefaultsAndTheBagInItsOrder) {
    auto store = std::make_shared<FakeSecretStore>();
    auto d = placedDownloader(store);
    EXPECT_EQ(d->size(), QSize(32, 32));
    // The face: an arrow on a grey ground inside a frame.
    const QImage face = d->grab().toImage();
    // The points belong to the 32 by 32 face: (15,8) lies on the arrow, (2,2) on the ground and
    // (0,0) on the frame, so a change of size or drawing has to move them too.
    EXPECT_EQ(QColor(face.pixel(15, 8)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(face.pixel(2, 2)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(face.pixel(0, 0)), QColor(128, 128, 128));
    // The unset value of these three is the integer 0, neither an empty string nor a null variant.
    // The "never set" target in the refusal test further down stands for this same value.
    EXPECT_EQ(d->TargetFile(), QVariant(0));
    EXPECT_EQ(d->SourceURL(), QVariant(0));
    EXPECT_EQ(d->FileSize(), QVariant(0));
    EXPECT_EQ(d->RequestTimeout(), 60);
    EXPECT_EQ(d->RemotePort(), 80);
    EXPECT_EQ(d->Protocol(), 1);
    EXPECT_FALSE(d->StillExecuting());
    // A property still at its default is left out of the bag, so an untouched control writes
    // nothing at all.
    PropertyBag empty;
    d->writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty());

    // The properties are set in exactly the reverse of the order the bag is expected to have, so
    // the key check below cannot pass just because the bag repeats the order of the calls.
    LateBound::set(d.get(), "URL", "http://h/f.bin");
    LateBound::set(d.get(), "UserName", "me");
    LateBound::set(d.get(), "RequestTimeout", 5);
    LateBound::set(d.get(), "RemotePort", 2121);
    LateBound::set(d.get(), "RemoteHost", "host");
    LateBound::set(d.get(), "Proxy", "proxy:3128");
    LateBound::set(d.get(), "Protocol", 2);
    LateBound::set(d.get(), "FileSize", 1234);
    LateBound::set(d.get(), "SourceURL", "http://source/");
    LateBound::set(d.get(), "TargetFile", "/tmp/x.bin");
    // The site notes one change for each set, in call order. The cast holds because
    // placedDownloader() puts the control on a SimpleSite unless it is given another one.
    EXPECT_EQ(static_cast<SimpleSite&>(d->site()).changes(),
              QStringList({"URL", "UserName", "RequestTimeout", "RemotePort", "RemoteHost", "Proxy", "Protocol",
                           "FileSize", "SourceURL", "TargetFile"}));
    // Setting URL through the property also fills downloadUrl(); loading it from a bag, as below,
    // leaves downloadUrl() empty.
    EXPECT_EQ(d->downloadUrl(), "http://h/f.bin");
    PropertyBag bag;
    d->writeProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"TargetFile", "SourceURL", "FileSize", "Protocol", "Proxy", "RemoteHost",
                                 "RemotePort", "RequestTimeout", "UserName", "URL"}));

    // Keys match without regard to case; a stored URL reaches the transfer component only.
    PropertyBag lower = PropertyBag::fromJson(QJsonDocument::fromJson(R"({"url": "ftp://h/x", "remoteport": 21,
        "targetfile": "/tmp/y", "requesttimeout": 7})").object());
    // This control gets neither a site nor initProperties(): reading a bag has to work without
    // them.
    auto loaded = std::make_unique<Downloader>();
    loaded->setSecretStore(store);
    loaded->readProperties(lower);
    EXPECT_EQ(loaded->URL(), "ftp://h/x");
    EXPECT_EQ(loaded->inet()->url(), "ftp://h/x");
    EXPECT_EQ(loaded->downloadUrl(), "");
    EXPECT_EQ(loaded->RemotePort(), 21);
    EXPECT_EQ(loaded->RequestTimeout(), 7);
    EXPECT_EQ(loaded->TargetFile().toString(), "/tmp/y");
}

TEST(DownloaderProperties, RemotePortIsASixteenBitSignedNumber) {
    auto d = placedDownloader(std::make_shared<FakeSecretStore>());
    // 32767 is the largest value that fits. 40000 wrapped to sixteen bits would become 40000 -
    // 65536 = -25536, so the set has to fail instead of storing that.
    LateBound::set(d.get(), "RemotePort", 32767);
    try {
        LateBound::set(d.get(), "RemotePort", 40000);
        ADD_FAILURE() << "no overflow";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Downloader::kOverflow);
    }
    // The refused set must leave the last good value in place.
    EXPECT_EQ(d->RemotePort(), 32767);
}

// ---- password --------------------------------------------------------------------------

TEST(DownloaderPassword, RoundTripThroughTheSecretStoreWithNothingInClear) {
    auto store = std::make_shared<FakeSecretStore>();
    auto d = placedDownloader(store);
    const QString secret = "s3cr3t-Pa55";
    LateBound::set(d.get(), "Password", secret);
    PropertyBag bag;
    d->writeProperties(bag);
    const QString stored = bag.readString("Password");
    EXPECT_TRUE(PasswordVault::isReference(stored)) << stored.toStdString();
    // The whole JSON text is searched, not just the Password entry, so the clear password is
    // caught under whatever key it might appear.
    const QByteArray json = QJsonDocument(bag.toJson()).toJson();
    EXPECT_FALSE(json.contains(secret.toUtf8())) << json.toStdString();
    ASSERT_EQ(store->secrets.size(), 1);
    EXPECT_EQ(store->secrets.begin().value(), secret);

    // Saving again replaces the one secret instead of adding another.
    d->writeProperties(bag);
    EXPECT_EQ(store->secrets.size(), 1);

    // A fresh control that shares only the store, fed from the serialized text, shows that the
    // reference survives the trip through JSON and is enough to find the secret again.
    auto again = std::make_unique<Downloader>();
    again->setSecretStore(store);
    again->readProperties(PropertyBag::fromJson(QJsonDocument::fromJson(json).object()));
    EXPECT_EQ(again->Password(), secret);

    // An older bag's clear value is taken as it stands, and saved protected from then on.
    PropertyBag old;
    old.write("Password", "plain");
    again->readProperties(old);
    EXPECT_EQ(again->Password(), "plain");
    PropertyBag resaved;
    again->writeProperties(resaved);
    EXPECT_TRUE(PasswordVault::isReference(resaved.readString("Password")));
}

TEST(DownloaderPassword, WithoutAStoreNothingIsSavedAndTheCallerIsTold) {
    auto store = std::make_shared<FakeSecretStore>();
    // With up false the fake answers false from available() and fails store() and lookup(), as a
    // machine without a secret service would.
    store->up = false;
    auto d = placedDownloader(store);
    d->setPassword("hunter2");
    PropertyBag bag;
    // Called directly, writeProperties() does not throw: the failure waits in the control until
    // takeError() hands it over.
    d->writeProperties(bag);
    EXPECT_FALSE(bag.contains("Password"));
    EXPECT_FALSE(QJsonDocument(bag.toJson()).toJson().contains("hunter2"));
    const auto error = d->takeError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, Downloader::kPasswordNotStored);
    // The fake's own message is just "down", so these words have to come from the control.
    EXPECT_TRUE(error->description.contains("secret store"));

    // A stored reference the store cannot answer for stays in the bag unchanged, and a request
    // that would need the password says why.
    PropertyBag withRef;
    withRef.write("Password", "secret-service:abc");
    auto loaded = std::make_unique<Downloader>();
    loaded->setSecretStore(store);
    loaded->readProperties(withRef);
    // An unanswered reference reads as an empty password, but the control must still remember the
    // reference. Otherwise one save while the store is down would cut the link to a secret that
    // still exists.
    EXPECT_EQ(loaded->Password(), "");
    PropertyBag resaved;
    loaded->writeProperties(resaved);
    EXPECT_EQ(resaved.readString("Password"), "secret-service:abc");
    // The error has to come out of the call itself; a failure reported later through StateChanged
    // would not satisfy this check.
    EXPECT_THROW(LateBound::call(loaded.get(), "Execute", {"http://127.0.0.1:1/", "GET"}), Error);
}

// ---- downloads -----------------------------------------------------------------------------

TEST_F(DownloaderTransfer, HttpAndFtpDownloadsReportProgressAndCompleteIntoTheTarget) {
    for (FixtureServer* server : {http_, ftp_}) {
        SCOPED_TRACE(server->url("/"));
        // The recorder adds up what it hears, so it is cleared for each server. Otherwise the
        // count of completions would reach 2 in the second pass, and ended() would already be true
        // before that download began.
        resetEvents();
        // A longer earlier content is replaced by exactly the received bytes.
        TestFolder::write(target, QByteArray(5 * 1024 * 1024, 'o'));
        download(server->url("/data.bin"));
        EXPECT_EQ(events.errors, QStringList());
        EXPECT_EQ(events.completions, 1);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files into the
        // log.
        EXPECT_TRUE(TestFolder::read(target) == source("data.bin"));
        // Nothing but the target may remain in the folder, so a partial or temporary file left by
        // the transfer fails here.
        EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
        ASSERT_FALSE(events.progress.isEmpty());
        const QVariantMap& last = events.progress.last();
        EXPECT_EQ(last.value("PropertyName").toString(), "TESTER");
        EXPECT_EQ(last.value("AsyncType").toInt(), 2);
        EXPECT_GT(last.value("BytesRead").toLongLong(), 0);
        // Each download sets Protocol from its address: 4 after the HTTP pass, then 2 after the
        // FTP pass, in place of the default 1.
        EXPECT_EQ(d->Protocol(), server == ftp_ ? 2 : 4);
    }
}

TEST_F(DownloaderTransfer, FailedTransfersLeaveTheOldTargetAndSayNotConnected) {
    const struct {
        const char* what;
        std::string url;
        int timeoutSeconds;
    } cases[] = {
        {"404", http_->url("/missing.bin"), 60},
        {"500", http_->url("/status/500"), 60},
        {"ftp missing file", ftp_->url("/missing.bin"), 60},
        {"refused port", "http://127.0.0.1:" + std::to_string(FixtureServer::refusedPort()) + "/x", 60},
        {"stalled server", http_->url("/stall?20"), 1},
        {"redirect to a local file", http_->url("/redirect-to?file%3A%2F%2F%2Fetc%2Fpasswd"), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEvents();
        TestFolder::write(target, "old content");
        // Set in every pass, so that the one second of the stalled case, against a server that
        // stalls for 20, does not carry over to the redirect case after it.
        LateBound::set(d.get(), "RequestTimeout", c.timeoutSeconds);
        download(c.url);
        // The event has the same text whatever the cause, so a handler cannot tell a 404 from a
        // refused port by it.
        EXPECT_EQ(events.errors, QStringList({"Not Connected"}));
        EXPECT_EQ(events.completions, 0);
        EXPECT_EQ(TestFolder::read(target), "old content");
        EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
    }
}

TEST_F(DownloaderTransfer, CancelMidTransferLeavesTheOldTarget) {
    TestFolder::write(target, "old content");
    // The cancel is made from inside the control's own progress signal, after the first bytes have
    // come, so the reader has to bear losing a read while it is still reporting on it.
    QObject::connect(d.get(), &Downloader::AsyncReadProgress, d.get(), [&](const QVariantMap& p) {
        // Progress events name this read "TESTER"; cancelling it as "tester" also shows that the
        // name is matched without regard to case.
        if (p.value("BytesRead").toLongLong() > 0) LateBound::call(d.get(), "CancelAsyncRead", {"tester"});
    });
    LateBound::set(d.get(), "URL", QString::fromStdString(http_->url("/trickle")));
    LateBound::set(d.get(), "TargetFile", target);
    LateBound::call(d.get(), "DownloadFile");
    // A cancelled read raises neither completion nor error, so ended() would stay false until the
    // wait ran out. The reader's count of running reads is the one sign that it is over.
    EXPECT_TRUE(waitFor([&] { return d->reader()->running() == 0; }));
    EXPECT_FALSE(events.progress.isEmpty());
    EXPECT_EQ(events.completions, 0);
    EXPECT_EQ(events.errors, QStringList());
    EXPECT_EQ(TestFolder::read(target), "old content");
    EXPECT_EQ(leftovers(out.path(), {"target.bin"}), QStringList());
}

TEST_F(DownloaderTransfer, UnusableTargetsAndAddressesAreRefusedBeforeAnyTransfer) {
    const QString folder = out.path();
    const struct {
        const char* what;
        QVariant target;
        std::string url;
    } cases[] = {
        {"never set", QVariant(0), http_->url("/small.txt")},
        {"empty", QString(), http_->url("/small.txt")},
        {"a folder", folder, http_->url("/small.txt")},
        {"a missing folder", folder + "/no/such/file", http_->url("/small.txt")},
        {"a local file address", folder + "/t.txt", "file:///etc/passwd"},
        {"no scheme", folder + "/t.txt", "127.0.0.1/small.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEvents();
        LateBound::set(d.get(), "URL", QString::fromStdString(c.url));
        LateBound::set(d.get(), "TargetFile", c.target);
        LateBound::call(d.get(), "DownloadFile");
        // No wait comes before this check: the refusal is raised as an event before DownloadFile
        // returns, and no read may have been started.
        EXPECT_EQ(events.errors, QStringList({"Error : In DownloadFile"}));
        EXPECT_EQ(d->reader()->running(), 0);
        // An unset target is the integer 0, which turned into text would be the relative file name
        // "0" in the working directory.
        EXPECT_FALSE(QFile::exists("0"));
        EXPECT_EQ(leftovers(folder, {}), QStringList());
    }
    // GetProtocol refuses the same addresses with an error of its own.
    EXPECT_EQ(LateBound::call(d.get(), "GetProtocol", {" ftp://h/x "}).toString(), "2");
    // The scheme decides, not the host name: ftp.example.com over https gives 4, and the same host
    // without a scheme is refused on the next line.
    EXPECT_EQ(LateBound::call(d.get(), "GetProtocol", {"https://ftp.example.com/"}).toString(), "4");
    EXPECT_THROW(LateBound::call(d.get(), "GetProtocol", {"ftp.example.com"}), Error);
}

TEST_F(DownloaderTransfer, ReadsOfOtherTypesCompleteWithoutWritingTheTarget) {
    LateBound::set(d.get(), "TargetFile", target);
    // The 1 is the read's type, where the progress of DownloadFile carries AsyncType 2. TargetFile
    // is set beforehand so that a read which wrongly wrote it would leave a file to find.
    LateBound::call(d.get(), "AsyncRead", {QString::fromStdString(http_->url("/small.txt")), 1, "FILE", 0});
    // The completion event can arrive while the reader still counts the read as running, so both
    // are awaited before the target is looked for.
    EXPECT_TRUE(waitFor([&] { return events.ended() && d->reader()->running() == 0; }));
    EXPECT_EQ(events.completions, 1);
    EXPECT_FALSE(QFile::exists(target));
    // An address the read cannot take.
    LateBound::call(d.get(), "AsyncRead", {"gopher://h/", 2});
    // The events are not cleared after the first read, so this list also proves that the first
    // read raised no error.
    EXPECT_EQ(events.errors, QStringList({"Error : In AsyncRead"}));
}

TEST_F(DownloaderTransfer, ExecuteRunsKnownOperationsAndReportsItsStates) {
    // HTTP GET.
    LateBound::call(d.get(), "Execute", {QString::fromStdString(http_->url("/small.txt")), "GET"});
    // Read before the event loop runs again: the request has to count as executing as soon as
    // Execute returns.
    EXPECT_TRUE(d->StillExecuting());
    ASSERT_TRUE(waitFor([&] { return !d->StillExecuting(); }));
    // Just the first and last states are fixed, because how many come between depends on how the
    // transfer goes.
    EXPECT_EQ(events.states.first(), InternetTransfer::Requesting);
    EXPECT_EQ(events.states.last(), InternetTransfer::ResponseCompleted);
    EXPECT_EQ(d->inet()->responseCode(), 200);
    EXPECT_EQ(d->inet()->responseData(), "hello\n");

    // FTP with the stored user and password: a listing, a new folder, a rename.
    LateBound::set(d.get(), "URL", QString::fromStdString(ftp_->url("/")));
    LateBound::set(d.get(), "UserName", "fetch");
    LateBound::set(d.get(), "Password", "well-pw");
    // The random number keeps the name from clashing with a folder made earlier in the same server
    // root.
    const QString unique = QString("made-%1").arg(QRandomGenerator::global()->generate());
    // The order matters: RENAME needs the folder that MKDIR has just made. With the name made-7
    // the operations are MKDIR made-7 and then RENAME made-7 made-7-2.
    for (const QString& op : {QString("LS"), "MKDIR " + unique, "RENAME " + unique + " " + unique + "-2"}) {
        events.states.clear();
        // A null address makes Execute fall back on the URL property set above, together with
        // UserName and Password.
        LateBound::call(d.get(), "Execute", {QVariant(), op});
        ASSERT_TRUE(waitFor([&] { return !d->StillExecuting(); })) << op.toStdString();
        EXPECT_EQ(events.states.last(), InternetTransfer::ResponseCompleted)
            << op.toStdString() << ": " << d->inet()->lastError().toStdString();
    }
    // Checked on the server's own disk, so a reply that claims success without the work being done
    // is not enough.
    EXPECT_TRUE(QFileInfo(root_->file(unique + "-2")).isDir());
    events.states.clear();
    LateBound::call(d.get(), "Execute", {QVariant(), "LS"});
    ASSERT_TRUE(waitFor([&] { return !d->StillExecuting(); }));
    EXPECT_TRUE(d->inet()->responseData().contains("data.bin"));
    EXPECT_TRUE(d->inet()->responseData().contains((unique + "-2").toUtf8()));

    // A wrong password is an error state, not a result.
    LateBound::set(d.get(), "Password", "wrong");
    events.states.clear();
    LateBound::call(d.get(), "Execute", {QVariant(), "LS"});
    ASSERT_TRUE(waitFor([&] { return !d->StillExecuting(); }));
    EXPECT_EQ(events.states.last(), InternetTransfer::Error);

    // Unknown operations and line breaks never reach the server.
    for (const QString& op : {QString("SITE EXEC rm -rf /"), QString("DELETE a\r\nDELE data.bin")}) {
        try {
            LateBound::call(d.get(), "Execute", {QVariant(), op});
            ADD_FAILURE() << op.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), TransferOperation::kInvalidArgument);
        }
    }
    EXPECT_TRUE(QFile::exists(root_->file("data.bin")));
}
