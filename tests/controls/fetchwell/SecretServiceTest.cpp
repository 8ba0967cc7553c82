// The real secret store: a private GNOME Keyring in a private D-Bus session, started by
// with-private-keyring.sh. Outside such a session the test skips and says so.

#include "FetchwellTestSupport.h"

#include "controls/fetchwell/LibsecretStore.h"
#include "controls/fetchwell/PasswordVault.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <iostream>

using namespace sv;
using namespace sv::fetchwell;

TEST(SecretService, PasswordRoundTripThroughAPrivateKeyring) {
    // Checked before any store is made, so that an ordinary test run does not write to the user's
    // own keyring.
    if (qgetenv("SV_PRIVATE_KEYRING") != "1") {
        std::cerr << "\n*** SKIPPED: the real secret store test needs a private keyring session "
                     "(dbus-run-session and gnome-keyring-daemon); run through with-private-keyring.sh ***\n";
        GTEST_SKIP() << "no private keyring session";
    }
    auto store = std::make_shared<LibsecretStore>();
    ASSERT_TRUE(store->available());

    auto d = test::placedDownloader(store);
    d->setPassword("real-keyring-secret");
    PropertyBag bag;
    d->writeProperties(bag);
    // The streamed message is evaluated only when the check fails, so takeError() is dereferenced
    // only when there is an error to take.
    ASSERT_FALSE(d->hasPendingError()) << d->takeError()->description.toStdString();
    EXPECT_TRUE(PasswordVault::isReference(bag.readString("Password")));
    EXPECT_FALSE(QJsonDocument(bag.toJson()).toJson().contains("real-keyring-secret"));

    // This control never had the password set, so it can get it only by following the reference
    // into the keyring.
    auto again = std::make_unique<Downloader>();
    again->setSecretStore(store);
    again->readProperties(bag);
    EXPECT_EQ(again->Password(), "real-keyring-secret");

    // Clearing the password forgets the stored secret.
    QString error;
    // A reference is the prefix followed by the id, so cutting off the prefix leaves what lookup()
    // expects. It is taken from the first bag because the cleared one has no Password entry.
    const QString id = bag.readString("Password").mid(int(qstrlen(PasswordVault::kPrefix)));
    again->setPassword("");
    PropertyBag cleared;
    again->writeProperties(cleared);
    EXPECT_FALSE(cleared.contains("Password"));
    EXPECT_FALSE(store->lookup(id, error).has_value());
}

TEST(SecretService, WithoutASessionBusTheStoreIsUnavailableAtOnce) {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Both variables are changed before the store is made, so neither the address nor a socket in
    // the runtime folder can lead it to a running bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-folder");
    LibsecretStore store;
    EXPECT_FALSE(store.available());
    QString error;
    // Storing without a bus has to return false with a message, not throw or wait.
    EXPECT_FALSE(store.store("x", "label", "secret", error));
    EXPECT_FALSE(error.isEmpty());
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!runtime.isEmpty()) qputenv("XDG_RUNTIME_DIR", runtime); else qunsetenv("XDG_RUNTIME_DIR");
}
