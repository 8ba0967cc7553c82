/*
 * Keeps passwords in the desktop's keyring through libsecret's blocking calls, which find an entry
 * by one shared schema and the identifier. Each public method first makes a cheap check for a
 * session bus and gives up without one, before any libsecret call. Errors from libsecret become
 * text for the caller, or are freed and dropped where the method has no way to report them.
 */
#include "controls/fetchwell/LibsecretStore.h"

#include <QDir>
#include <QFileInfo>

// libsecret's headers use "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace sv::fetchwell {

namespace {

const SecretSchema* schema() {
    // Built once and kept for the life of the program, because callers get a pointer to it. The
    // empty braces zero the unused attribute slots, and the first slot with a null name ends the
    // list.
    static const SecretSchema s = [] {
        SecretSchema schema{};
        schema.name = "org.sonavelle.Fetchwell.Password";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"id", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &s;
}

// A session bus named in the environment, or the usual one of the user's runtime folder.
bool sessionBusPresent() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

// Frees and nulls error as well, so the caller has nothing left to release; a null error gives an
// empty text.
QString takeError(GError*& error) {
    QString text = error && error->message ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    return text;
}

}  // namespace

bool LibsecretStore::available() {
    if (!sessionBusPresent()) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    g_clear_error(&error);
    if (!service) return false;
    g_object_unref(service);
    return true;
}

bool LibsecretStore::store(const QString& id, const QString& label, const QString& secret, QString& error) {
    if (!sessionBusPresent()) {
        error = QStringLiteral("no desktop session bus");
        return false;
    }
    GError* e = nullptr;
    const QByteArray idUtf8 = id.toUtf8();
    const QByteArray labelUtf8 = label.toUtf8();
    const QByteArray secretUtf8 = secret.toUtf8();
    // An entry with the same attributes is replaced, so saving again under one id adds no second
    // entry. The attribute names and values come in pairs, and nullptr must end them.
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, labelUtf8.constData(),
                                                   secretUtf8.constData(), nullptr, &e, "id", idUtf8.constData(),
                                                   nullptr);
    if (!ok) {
        error = takeError(e);
        if (error.isEmpty()) error = QStringLiteral("the Secret Service refused the password");
        return false;
    }
    return true;
}

std::optional<QString> LibsecretStore::lookup(const QString& id, QString& error) {
    if (!sessionBusPresent()) {
        error = QStringLiteral("no desktop session bus");
        return std::nullopt;
    }
    GError* e = nullptr;
    const QByteArray idUtf8 = id.toUtf8();
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &e, "id", idUtf8.constData(), nullptr);
    // Null with no error set means that nothing matched, so the text is then supplied here.
    if (!value) {
        error = takeError(e);
        if (error.isEmpty()) error = QStringLiteral("the password is not in the Secret Service");
        return std::nullopt;
    }
    QString secret = QString::fromUtf8(value);
    // The text is copied out first, since this call wipes and frees libsecret's buffer.
    secret_password_free(value);
    return secret;
}

void LibsecretStore::remove(const QString& id) {
    if (!sessionBusPresent()) return;
    GError* e = nullptr;
    const QByteArray idUtf8 = id.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &e, "id", idUtf8.constData(), nullptr);
    g_clear_error(&e);
}

}  // namespace sv::fetchwell
