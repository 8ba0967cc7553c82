/*
 * Compares the program's release number with the one published on the release site and tells the
 * user when the site's is higher. The short CHECK_UPDATES supplies the site root and the number;
 * the long one reads the release file through the downloader, parses it and talks to the user
 * through the Ui it is given. ServicesUi passes such calls on to optional hooks and the program's
 * services.
 */
#include "engine/net/ReleaseCheck.h"

#include "engine/net/WebDownloader.h"

#include "core/Globale.h"
#include "core/Services.h"
#include "core/Settings.h"


namespace sv {

// Blanks, tabs and line feeds are skipped even between digits, and the first other character that
// does not fit ends the number: "1 2.5x" gives 12.5. Text without digits gives 0.
double ReleaseCheck::leadingNumber(std::string_view text) {
    double value = 0;
    double scale = 0;  // 0 before the decimal point, then 0.1, 0.01, ...
    bool negative = false;
    bool started = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '-' || c == '+') && !started) {
            negative = c == '-';
            started = true;
        } else if (c >= '0' && c <= '9') {
            started = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            started = true;
            scale = 0.1;
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

// Returns -1 when the marker is absent. At most three characters after it are read, so "1250"
// there counts as 125.
double ReleaseCheck::siteRelease(std::string_view text) {
    const auto at = text.find(kMarker);
    if (at == std::string_view::npos) return -1;
    return leadingNumber(text.substr(at + std::string_view(kMarker).size(), 3));
}

const std::string& ReleaseCheck::warningText() {
    static const std::string text =
        "Error reading from Web.  Are you connected? Proxy problems? (configuration)\r\n\r\n"
        "If you are connected it's possible that Sonavelle can't detect it. Please OPEN an Explorer "
        "window and set it to not OFF-LINE (Or check proxy settings)\r\n\r\n"
        "If this doesn't work check if you have a firewall that blocks access to the Web.";
    return text;
}

const std::string& ReleaseCheck::newReleaseText() {
    static const std::string text =
        "There is a new release of Reelmoor. Go to web site!  (Help -> Official web site)\r\n\r\n"
        "(you can shut down this function in the config window)";
    return text;
}

// Returns the message's answer, or 0 when no message was shown. Both paths close the wait display,
// the failing one before its warning.
int ReleaseCheck::CHECK_UPDATES(WebDownloader& downloader, Ui& ui, const std::string& releaseSiteRoot,
                                int releaseNumber) {
    ui.showWait("Checking Updates...");
    const std::string text = downloader.ReadURLText(releaseSiteRoot + kReleaseFile);
    if (downloader.webError()) {
        ui.unloadWait();
        return ui.message(warningText(), "Warning", Ui::Icon::Exclamation);
    }
    int answer = 0;
    const double site = siteRelease(text);
    // The -1 of an absent marker is ruled out first. The comparison is strict: with 125 on the
    // site, release 120 gets the message and release 125 does not.
    if (site >= 0 && leadingNumber(std::to_string(releaseNumber)) < site) {
        answer = ui.message(newReleaseText(), "New release available!", Ui::Icon::Critical);
        // The site is opened whatever the message returned.
        ui.openWebAddress(releaseSiteRoot);
    }
    ui.unloadWait();
    return answer;
}

}  // namespace sv

namespace sv {

int ReleaseCheck::CHECK_UPDATES(WebDownloader& downloader, Ui& ui) {
    return CHECK_UPDATES(downloader, ui, releaseSiteRoot(), globale().releaseNumber);
}

std::string ReleaseCheck::releaseSiteRoot() {
    QString root = Settings::option(kReleaseSiteRootKey);
    if (root.isEmpty()) root = QString::fromLatin1(kDefaultReleaseSiteRoot);
    // The file name is appended directly to the root, so the root has to end with a slash.
    if (!root.endsWith(u'/')) root += u'/';
    return root.toStdString();
}

// The wait hooks are optional; without one the call does nothing.
void ReleaseCheck::ServicesUi::showWait(const std::string& caption) {
    if (onShowWait) onShowWait(caption);
}

void ReleaseCheck::ServicesUi::unloadWait() {
    if (onUnloadWait) onUnloadWait();
}

int ReleaseCheck::ServicesUi::message(const std::string& text, const std::string& title, Icon icon) {
    return int(services().message(QString::fromStdString(text), MsgButtons::Ok,
                                  icon == Icon::Critical ? MsgIcon::Critical : MsgIcon::Exclamation,
                                  QString::fromStdString(title)));
}

void ReleaseCheck::ServicesUi::openWebAddress(const std::string& address) {
    openOrReport(QString::fromStdString(address));
}

}  // namespace sv
