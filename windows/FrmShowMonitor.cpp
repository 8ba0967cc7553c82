/*
 * Builds a fixed-size window of read-only fields, status pictures and a progress bar, at pixel
 * positions worked out from twips, 15 to the pixel. The controls are public, and nothing here
 * updates them after construction; the code that runs a download writes to them directly. The two
 * static coordinates carry the window's place from one instance to the next: the constructor reads
 * them, and closeEvent() writes them before it saves the settings.
 */
#include "windows/FrmShowMonitor.h"

#include "core/Artwork.h"
#include "core/Settings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace sv {

float FrmShowMonitor::MonitorTop = 0;
float FrmShowMonitor::MonitorLeft = 0;

namespace {

// Integer division drops a remainder, so the design keeps to multiples of 15: 3795 twips give
// exactly 253 pixels.
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

QFont tahoma(qreal pt) {
    QFont f(QStringLiteral("Tahoma"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pt);
    return f;
}

}  // namespace

FrmShowMonitor::FrmShowMonitor(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmShowMonitor"));
    setWindowTitle(QStringLiteral("Sonavelle Download Monitor"));
    setFixedSize(4455 / 15, 1170 / 15);

    struct Field {
        const char* label;
        const char* text;
        QRect labelRect, fieldRect;
        QLineEdit** field;
    };
    // Each row pairs a caption with its field and holds the address of the member pointer that the
    // loop fills. The row order matters, because the loop numbers the object names by it: the
    // fourth row fills Text4 and must also be the one named "Text4".
    const Field fields[] = {
        {"Label1", "URL :", twips(30, 90, 615, 240), twips(600, 60, 3795, 240), &Text1},
        {"Label2", "Kbyte :", twips(30, 360, 645, 240), twips(600, 330, 1605, 240), &Text2},
        {"Label3", "Speed :", twips(30, 630, 645, 240), twips(600, 600, 1605, 240), &Text3},
        {"Label4", "Total :", twips(2250, 360, 555, 240), twips(2790, 330, 1605, 240), &Text4},
        {"Label5", "Type :", twips(30, 900, 645, 240), twips(600, 870, 1605, 240), &Text5},
    };
    int n = 1;
    for (const Field& f : fields) {
        auto* l = new QLabel(QString::fromLatin1(f.text), this);
        l->setObjectName(QString::fromLatin1(f.label));
        l->setGeometry(f.labelRect);
        l->setFont(tahoma(6.75));
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(lp);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text%1").arg(n++));
        e->setGeometry(f.fieldRect);
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFont(tahoma(6.75));
        QPalette ep = e->palette();
        ep.setColor(QPalette::Text, QColor(0, 0, 192));
        e->setPalette(ep);
        *f.field = e;
    }
    // This has to follow the loop, since Text1 and Text5 are null until it has run.
    QPalette urlPalette = Text1->palette();
    urlPalette.setColor(QPalette::Base, QColor(224, 224, 224));
    Text1->setPalette(urlPalette);
    Text5->setText(QStringLiteral(" text/html"));

    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(twips(2250, 630, 1695, 315));
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setFont(tahoma(6.75));
    Label6->hide();

    auto picture = [this](const char* name, const QRect& r, const char* art) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setPixmap(Artwork::pixmap(QString::fromLatin1(art), r.size(), devicePixelRatioF()));
        return l;
    };
    // The two lights share one rectangle and only the green one starts visible, so a writer that
    // shows one has to hide the other. Image3 starts at pixel 262 and lies over the right end of
    // Text1, which runs to 293; while it is hidden the whole address field can be seen.
    Image2 = picture("Image2", twips(3930, 630, 480, 480), "light_green");
    Image1 = picture("Image1", twips(3930, 630, 480, 480), "light_red");
    Image3 = picture("Image3", twips(3930, 60, 480, 480), "browser");
    Image1->hide();
    Image3->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(2250, 960, 1695, 135));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    // The writers switch the timer on and off; a tick does nothing.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->start();

    // Load: topmost (the window flags), at the remembered place, the bar at half.
    move(qRound(MonitorLeft / 15.0f), qRound(MonitorTop / 15.0f));
    ProgressBar1->setValue(50);
}

void FrmShowMonitor::closeEvent(QCloseEvent* event) {
    // A minimized window, or one too far above the top of the screen, leaves the last stored place
    // as it was. A y() of -13 gives -195 and is stored; -14 gives -210 and is not.
    if (!isMinimized() && y() * 15 > -200) {
        MonitorTop = float(y() * 15);
        MonitorLeft = float(x() * 15);
    }
    Settings::save();
    event->accept();
}

}  // namespace sv
