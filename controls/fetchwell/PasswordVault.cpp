/*
 * Swaps a password for a reference that can be written to a property bag, and back again. Both
 * directions share id_: whichever runs first sets it, and later saves reuse it.
 */
#include "controls/fetchwell/PasswordVault.h"

#include <QUuid>

namespace sv::fetchwell {

namespace {
const QString kNoStore = QStringLiteral(
    "The password was not saved: no secret store (Secret Service) is available, and it is never saved in clear");
}

PasswordVault::PasswordVault(std::shared_ptr<SecretStore> store) : store_(std::move(store)) {}

bool PasswordVault::isReference(const QString& bagValue) {
    // The bare prefix with no identifier after it is not a reference, so unprotect returns it as a
    // plain password.
    return bagValue.startsWith(QLatin1String(kPrefix)) && bagValue.size() > int(qstrlen(kPrefix));
}

PasswordVault::Outcome PasswordVault::protect(const QString& password) {
    if (password.isEmpty()) {
        // Clearing the password also drops the stored secret, but id_ stays for the next save.
        if (!id_.isEmpty() && store_) store_->remove(id_);
        return {};
    }
    if (!store_ || !store_->available()) return {QString(), kNoStore};
    if (id_.isEmpty()) id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString reason;
    if (!store_->store(id_, QStringLiteral("Fetchwell download password"), password, reason))
        return {QString(), QStringLiteral("The password was not saved in the secret store: ") + reason};
    return {QLatin1String(kPrefix) + id_, {}};
}

PasswordVault::Outcome PasswordVault::unprotect(const QVariant& bagValue) {
    const QString text = bagValue.toString();
    if (!isReference(text)) return {text, {}};
    // Taken before the store is tried, so even after a failed lookup a later protect saves under
    // the identifier the bag already names.
    id_ = text.mid(int(qstrlen(kPrefix)));
    if (!store_ || !store_->available())
        return {QString(), QStringLiteral("The password cannot be read: no secret store (Secret Service) is available")};
    QString reason;
    const std::optional<QString> secret = store_->lookup(id_, reason);
    if (!secret) return {QString(), QStringLiteral("The password cannot be read from the secret store: ") + reason};
    return {*secret, {}};
}

}  // namespace sv::fetchwell
