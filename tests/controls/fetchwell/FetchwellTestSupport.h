#pragma once
// Helpers of the download control's tests: a fake secret store, a wait that keeps the event
// loop running, and a control placed on a recording site.

#include "controls/fetchwell/Downloader.h"
#include "controls/fetchwell/SecretStore.h"
#include "controls/host/SimpleSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <functional>
#include <memory>

namespace sv::fetchwell::test {

class FakeSecretStore : public SecretStore {
public:
    bool up = true;
    QHash<QString, QString> secrets;

    bool available() override { return up; }
    bool store(const QString& id, const QString&, const QString& secret, QString& error) override {
        if (!up) {
            error = "down";
            return false;
        }
        secrets.insert(id, secret);
        return true;
    }
    std::optional<QString> lookup(const QString& id, QString& error) override {
        if (!up || !secrets.contains(id)) {
            error = "missing";
            return std::nullopt;
        }
        return secrets.value(id);
    }
    void remove(const QString& id) override { secrets.remove(id); }
};

// Runs the event loop until done() holds or the time is up; returns done(). The time only
// keeps a hung transfer from holding the test forever: a wait ends as soon as done() holds,
// so it is long enough that no load on the machine reaches it.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// What a download control raised.
struct Events {
    QStringList errors;
    int completions = 0;
    QList<QVariantMap> progress;
    QList<short> states;

    void watch(Downloader& d) {
        QObject::connect(&d, &Downloader::DownloadError, [this](const QString& e) { errors << e; });
        QObject::connect(&d, &Downloader::DownloadComplete, [this] { ++completions; });
        QObject::connect(&d, &Downloader::AsyncReadProgress, [this](const QVariantMap& p) { progress << p; });
        QObject::connect(&d, &Downloader::StateChanged, [this](short s) { states << s; });
    }
    bool ended() const { return completions > 0 || !errors.isEmpty(); }
};

inline std::unique_ptr<Downloader> placedDownloader(std::shared_ptr<SecretStore> store,
                                                    std::shared_ptr<SimpleSite> site = std::make_shared<SimpleSite>("Downloader1")) {
    auto d = std::make_unique<Downloader>();
    d->setSecretStore(std::move(store));
    d->setSite(site);
    d->initProperties();
    return d;
}

}  // namespace sv::fetchwell::test
