/*
 * Holds one process-wide pointer to the services in use, which every caller reaches through
 * services(), so a swap takes effect at the next call. The title of untitled boxes is shared state
 * too, and openOrReport() sends its failure message through the same services as the attempt.
 */
#include "core/Services.h"

#include "core/Error.h"
#include "core/QtServices.h"

#include <QDir>

namespace sv {

namespace {
Services* g_installed = nullptr;

// Built at the first call that finds nothing installed, so a run with a recorder in place
// throughout never constructs it.
Services& qtServices() {
    static QtServices real;
    return real;
}
}  // namespace

Services& services() { return g_installed ? *g_installed : qtServices(); }

void installServices(Services* s) { g_installed = s; }

// The old pointer is saved before the body overwrites it, so scopes nest as long as they end in
// reverse order.
ScopedServices::ScopedServices(Services& s) : previous_(g_installed) { g_installed = &s; }
ScopedServices::~ScopedServices() { g_installed = previous_; }

namespace {
QString& programTitle() {
    static QString name = QString::fromLatin1(kProgramName);
    return name;
}
}  // namespace

void setProgramTitle(const QString& name) { programTitle() = name; }

QString messageTitle(const QString& title) { return title.isEmpty() ? programTitle() : title; }

QString openFailedText(const QString& fileOrAddress) {
    return QStringLiteral("The desktop could not open\r\n") + fileOrAddress +
           QStringLiteral("\r\n\r\nNo program is set up to open it (a music player for songs, a web browser for web "
                          "addresses).");
}

QString replaceQuestion(const QString& file) {
    return QDir::toNativeSeparators(file) + QStringLiteral(" already exists.\r\nDo you want to replace it?");
}

bool openOrReport(const QString& fileOrAddress) {
    const bool opened = services().openWithAssociated(fileOrAddress);
    if (!opened) services().message(openFailedText(fileOrAddress), MsgButtons::Ok, MsgIcon::Exclamation);
    return opened;
}

}  // namespace sv
