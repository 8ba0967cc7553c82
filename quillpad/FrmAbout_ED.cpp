/*
 * Shows a fixed-size window whose credit lines climb through a black panel. The constructor
 * creates the labels, places the credits at their start and starts timer1_. A timeout runs
 * onScroll(), which advances scroll_ and has placeCredits() turn the offset into label positions,
 * until tick() returns false and the timer stops. Mouse releases on the two link labels arrive
 * through eventFilter() and end in openOrReport().
 */
#include "quillpad/FrmAbout_ED.h"

#include "core/AboutParts.h"
#include "core/Services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace sv::quillpad {

namespace {

constexpr int kCreditCount = 16;
// kCreditCount sizes this array and also sets where the closing line starts, so the count must
// change with the lines.
const char* const kCredits[kCreditCount] = {
    "Quillpad",
    "the Quillscript editor and debugger",
    "",
    "Editor, colouring and analysis",
    "The Sonavelle developers",
    "",
    "Debugger and interpreter",
    "The Sonavelle developers",
    "",
    "Script language",
    "Quillscript [1.0]",
    "",
    "Pictures",
    "Drawn for Sonavelle",
    "",
    "Thanks to everyone who writes scripts"};

// Fifteen twips make one pixel, and each value is cut to a whole pixel: (5700, 690, 3100, 2200)
// becomes (380, 46, 206, 146).
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

using about::tahoma;
using about::text;

}  // namespace

// scroll_ starts from 2200 + 16 * 240 = 6040 twips, the top a seventeenth line would have, so the
// closing line follows the last credit.
FrmAbout_ED::FrmAbout_ED(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      scroll_(kPanelHeight + kCreditCount * kLineHeight) {
    setObjectName(QStringLiteral("FrmAbout_ED"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(8955 / 15, 3735 / 15);
    setFont(tahoma(8.25));

    auto* band = new QLabel(this);
    band->setObjectName(QStringLiteral("Image1"));
    band->setGeometry(twips(0, 0, 1400, 3735));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x68));
    band->setPalette(bp);

    text(this, QStringLiteral("Label2"), twips(60, 1200, 1280, 300), QString::fromLatin1(kVersion),
         tahoma(8.25, true), Qt::white, Qt::AlignHCenter);
    text(this, QStringLiteral("Label11"), twips(60, 1560, 1280, 300),
         QStringLiteral("Quillscript [1.0]"), tahoma(8.25), Qt::white, Qt::AlignHCenter);
    text(this, QStringLiteral("LabTitle"), twips(1600, 90, 7000, 600), QStringLiteral("Quillpad"),
         tahoma(20, true), QColor(0, 0, 128));
    text(this, QStringLiteral("Label6"), twips(1600, 690, 4000, 270),
         QStringLiteral("This Software is completely FREE"), tahoma(8.25, true), QColor(192, 0, 0));
    label1_ = text(this, QStringLiteral("Label1"), twips(1600, 990, 4000, 270),
                   QString::fromLatin1(kHomePage), tahoma(8.25, false, true), QColor(0, 0, 255));
    label3_ = text(this, QStringLiteral("Label3"), twips(1600, 1260, 4000, 270),
                   QString::fromLatin1(kMail), tahoma(8.25, false, true), QColor(0, 0, 255));
    for (QLabel* link : {label1_, label3_}) {
        link->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the window watches the events of both links itself.
        link->installEventFilter(this);
    }
    text(this, QStringLiteral("LabOwner"), twips(1600, 3000, 7200, 270),
         QStringLiteral("Copyright \u00a9 The Sonavelle developers."), tahoma(8.25),
         QColor(64, 64, 64));
    text(this, QStringLiteral("LabLicence"), twips(1600, 3270, 7200, 270),
         QStringLiteral("Free to use, copy and share; it comes with no warranty."), tahoma(8.25),
         QColor(64, 64, 64));

    // The credit labels are children of the panel, so Qt clips them at its edges and lines outside
    // it stay unseen.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Picture1"));
    panel_->setGeometry(twips(5700, 690, 3100, kPanelHeight));
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, Qt::black);
    panel_->setPalette(pp);
    for (int i = 0; i < kCreditCount; ++i) {
        auto* l = text(panel_, QStringLiteral("Label4_%1").arg(i), QRect(),
                       QString::fromLatin1(kCredits[i]), tahoma(8.25, i == 0), Qt::white,
                       Qt::AlignHCenter);
        lines_.push_back(l);
    }
    label5_ = text(panel_, QStringLiteral("Label5"), QRect(), QStringLiteral("--- End ---"),
                   tahoma(8.25, true), QColor(255, 200, 0), Qt::AlignHCenter);
    placeCredits();

    const QPoint sparkleAt(270, 2550);
    sparkle_ = new SparklePictures(this, {sparkleAt, sparkleAt, sparkleAt, sparkleAt});

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(30);
    connect(timer1_, &QTimer::timeout, this, &FrmAbout_ED::onScroll);
    timer1_->start();

    // The size is already fixed at 597 by 249 pixels, so rect() can centre the window before it is
    // shown.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void FrmAbout_ED::placeCredits() {
    const int width = panel_->width();
    for (int i = 0; i < int(lines_.size()); ++i)
        lines_[std::size_t(i)]->setGeometry(
            0, (kPanelHeight + i * kLineHeight - scroll_.offset()) / 15, width, kLineHeight / 15);
    label5_->setGeometry(0, scroll_.endLineTop() / 15, width, kLineHeight / 15);
}

void FrmAbout_ED::onScroll() {
    if (!scroll_.tick()) {
        timer1_->stop();  // the closing line reached its place: the scroll ends for good
        return;
    }
    placeCredits();
}

void FrmAbout_ED::openHomePage() { openOrReport(QString::fromLatin1(kHomePage)); }
void FrmAbout_ED::openMail() {
    openOrReport(QStringLiteral("mailto:") + QString::fromLatin1(kMail));
}

// Acts on the release, then hands the event to the base class, so the label still receives it.
bool FrmAbout_ED::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == label1_) openHomePage();
        if (watched == label3_) openMail();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace sv::quillpad
