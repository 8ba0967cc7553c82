/*
 * Builds a small frameless wait window: a captioned panel, a progress bar inside it and a status
 * line over it. The constructor lays everything out once, from measures in twips. Code that needs
 * the window goes through instance(), which makes it on first demand and hands back the same one
 * afterwards. The shared pointer clears itself when the window is destroyed, so a later instance()
 * builds a fresh one and exists() can ask without creating any.
 */
#include "core/FrmWait.h"

#include "controls/drawn/XPContainer.h"
#include "controls/drawn/ucProgressBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace sv {

namespace {

QPointer<FrmWait> g_wait;

// Twips to pixels at 15 to the pixel; integer division drops a remainder, so measures should be
// multiples of 15 (5505 gives 367).
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

QFont msSansSerif(qreal pt, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

}  // namespace

FrmWait::FrmWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmWait"));
    setFixedSize(5505 / 15, 1260 / 15);

    // The panel stores only its caption; everything else keeps its default.
    XPContainer1 = new XPContainer(this);
    XPContainer1->setObjectName(QStringLiteral("XPContainer1"));
    XPContainer1->setGeometry(twips(0, 0, 5505, 1245));
    XPContainer1->setCaption(QStringLiteral("Please Wait..."));

    // The bar stores its font, hatch style 0, the blue RGB(49, 106, 197) and the glassy look.
    ProgressBar1 = new ucProgressBar(XPContainer1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120, 900, 5265, 225));
    ProgressBar1->setBarFont(msSansSerif(8.25, false));
    ProgressBar1->setBrushStyle(0);
    // Red sits in the lowest byte: 0x31 is 49, 0x6A is 106, 0xC5 is 197.
    ProgressBar1->setColor(0xC56A31);
    ProgressBar1->setScrolling(9);

    // The status line stands over the panel, on a transparent background.
    Label1 = new QLabel(QStringLiteral("Loading Data..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(60, 510, 5385, 375));
    Label1->setFont(msSansSerif(9.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAutoFillBackground(false);
    // The label and the panel are siblings, so their stacking order decides whether the text is
    // seen.
    Label1->raise();

    // Without a primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

FrmWait& FrmWait::instance() {
    if (!g_wait) g_wait = new FrmWait;
    return *g_wait;
}

bool FrmWait::exists() { return !g_wait.isNull(); }

}  // namespace sv
