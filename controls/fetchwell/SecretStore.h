#pragma once
// The desktop's store of secrets as the download control uses it: one secret per identifier.
// The real store is the Secret Service (LibsecretStore); tests put a fake behind this
// interface.

#include <QString>
#include <optional>

namespace sv::fetchwell {

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // False when no store answers (no desktop session bus, no Secret Service running).
    virtual bool available() = 0;
    // Saves or replaces the secret kept under id; false with the reason in error otherwise.
    virtual bool store(const QString& id, const QString& label, const QString& secret, QString& error) = 0;
    // The secret kept under id; nothing when there is none or the store cannot answer.
    virtual std::optional<QString> lookup(const QString& id, QString& error) = 0;
    // Forgets the secret kept under id (nothing happens when there is none).
    virtual void remove(const QString& id) = 0;
};

}  // namespace sv::fetchwell
