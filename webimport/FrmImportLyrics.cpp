/*
 * Runs one lyrics fetch at a time behind a small stay-on-top window that exists only while
 * fetchLyrics is on the stack. A shared pointer to that window marks a fetch as under way, and
 * both entry points return an empty text while it is set. Events are pumped during the download,
 * so the window repaints and Cancel can be clicked; the click only raises the global stop flag,
 * which the mass import clears when it starts.
 */
#include "webimport/FrmImportLyrics.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/EventArgs.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "controls/host/Twips.h"
#include "core/WindowPlacement.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "engine/net/HttpClient.h"
#include "webimport/LyricsFetcher.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace sv {

namespace {

const char* const kFormData = R"({"controls": [
  {"name": "xpFrame1", "class": "Velumkit.xpFrame", "left": 120, "top": 60, "width": 5400, "height": 1080,
   "properties": {"Caption": ""}},
  {"name": "xpCommandButton1", "class": "Velumkit.xpCommandButton", "left": 3960, "top": 1260, "width": 1560,
   "height": 375, "properties": {"btype": 3, "coltype": 1, "tx": "Cancel...", "focusr": true}}
]})";


// Layout figures are twips: at 15 to the pixel (96 dpi), 5640 by 1800 gives 376 by 120 pixels.
QRect px(int left, int top, int width, int height) { return Twips::toPixels(left, top, width, height); }

// The QPointer turns null by itself when the window is destroyed, so it cannot dangle.
QPointer<FrmImportLyrics>& currentWindow() {
    static QPointer<FrmImportLyrics> window;
    return window;
}

}  // namespace

FrmImportLyrics::FrmImportLyrics(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmImportLyrics"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(px(0, 0, 5640, 1800).size());

    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    host_->load(FormData::fromJson(kFormData));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text keeps a title holding markup such as <b> from being rendered as rich text.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(px(300, 300, 5040, 300));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(px(300, 660, 5040, 300));
    // The labels lie inside the frame's rectangle, so it goes to the bottom of the stack and
    // cannot cover them.
    if (QWidget* frame = control(QStringLiteral("xpFrame1"))) frame->lower();

    LateBound::connect(host_->control(QStringLiteral("xpCommandButton1")), QStringLiteral("Click"), this,
                       [this](const EventArgs&) { CancelClick(); });
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
FrmImportLyrics::~FrmImportLyrics() = default;

QWidget* FrmImportLyrics::control(const QString& name) const { return host_ ? host_->control(name) : nullptr; }

void FrmImportLyrics::CancelClick() { globale().stopLyricsImport = true; }

FrmImportLyrics* FrmImportLyrics::current() { return currentWindow(); }

bool FrmImportLyrics::tellSiteRootProblems() {
    const QStringList problems = LyricsFetcher::rootProblemsInSettings();
    if (problems.isEmpty()) return false;
    services().message(problems.join(QStringLiteral("\n\n")), MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

QString FrmImportLyrics::ImportLyrics(const QString& artist, const QString& title, bool showMessages) {
    // Tested before the settings check, so a refused call shows no message.
    if (currentWindow()) return QString();
    tellSiteRootProblems();
    return fetchLyrics(artist, title, showMessages);
}

QString FrmImportLyrics::fetchLyrics(const QString& artist, const QString& title, bool showMessages) {
    // The fetch lets window events run, so a second lyrics request can arrive meanwhile.
    if (currentWindow()) return QString();
    try {
        FrmImportLyrics window;
        // Set before events first run, or a nested request would open a second window.
        currentWindow() = &window;
        // Over the window that asked (the song edit window, the mass import).
        WindowPlacement::showCentred(&window, QApplication::activeWindow());
        window.Label1->setText(artist);
        window.Label2->setText(title);
        QApplication::processEvents();

        const HttpClient client = HttpClient::fromSettings();
        LyricsFetcher fetcher(LyricsFetcher::httpSource(client, [] { QApplication::processEvents(); }),
                              LyricsFetcher::firstRootFromSettings(), LyricsFetcher::secondRootFromSettings());
        // The window is declared before the fetcher and so outlives this captured reference.
        fetcher.onSecondSite = [&window] {
            window.setWindowTitle(QString::fromLatin1(kCaptionSecondSite));
            QApplication::processEvents();
        };
        const QString lyrics = fetcher.ImportLyrics(artist, title, showMessages);
        currentWindow() = nullptr;
        return lyrics;
    } catch (...) {
        // Unwinding has already destroyed the window; the caller sees a failure as an empty text,
        // just like lyrics not found.
        currentWindow() = nullptr;
        return QString();
    }
}

}  // namespace sv
