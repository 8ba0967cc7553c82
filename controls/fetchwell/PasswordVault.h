#pragma once
// The protected form of the download control's password in its property bag. The bag holds
// only a reference, "secret-service:" followed by an identifier; the password itself lives
// in the desktop's secret store under that identifier. A control keeps one identifier for
// its life, so saving again replaces the stored password instead of adding another.

#include "controls/fetchwell/SecretStore.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace sv::fetchwell {

class PasswordVault {
public:
    static constexpr const char* kPrefix = "secret-service:";

    explicit PasswordVault(std::shared_ptr<SecretStore> store);

    struct Outcome {
        QString value;  // the bag value (protect) or the password (unprotect)
        QString error;  // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // The bag value for a password: empty for an empty password (nothing is stored), else
    // the reference to the secret saved in the store. Without a usable store the value is
    // empty and the error says why; the password is never returned in clear.
    Outcome protect(const QString& password);
    // The password for a bag value: a reference is looked up in the store; any other value is
    // the password itself, as older bags held it.
    Outcome unprotect(const QVariant& bagValue);

    static bool isReference(const QString& bagValue);
    const QString& id() const { return id_; }

private:
    std::shared_ptr<SecretStore> store_;
    QString id_;
};

}  // namespace sv::fetchwell
