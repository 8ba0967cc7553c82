#pragma once
// The Secret Service of the desktop session (GNOME Keyring, KWallet and the like) through
// libsecret. Secrets go to the default collection under the schema
// "org.sonavelle.Fetchwell.Password" with the attribute "id". Without a session bus the store
// reports itself unavailable at once rather than trying to start one.

#include "controls/fetchwell/SecretStore.h"

namespace sv::fetchwell {

class LibsecretStore : public SecretStore {
public:
    bool available() override;
    bool store(const QString& id, const QString& label, const QString& secret, QString& error) override;
    std::optional<QString> lookup(const QString& id, QString& error) override;
    void remove(const QString& id) override;
};

}  // namespace sv::fetchwell
