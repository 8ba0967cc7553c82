/*
 * Builds the wait window in two steps: the panel and the bar are placed from a stored JSON design,
 * then the status label is added by hand on top of them. Callers reach the shared window through
 * instance() and write to its public controls; exists() lets them check for it without creating
 * it.
 */
#include "windows/FrmWait.h"

#include "controls/drawn/DrawnControls.h"
#include "controls/drawn/XPContainer.h"
#include "controls/host/FormData.h"
#include "controls/drawn/ucProgressBar.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace sv {

namespace {

// Qt clears this pointer when the window is destroyed, so exists() then gives false and instance()
// builds a new window instead of returning a dangling one.
QPointer<FrmWait> g_wait;

QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

QFont msSansSerif(qreal pt, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

}  // namespace

// The window's stored controls: the panel keeps only its caption, the bar its font, hatch
// style 0, the blue RGB(49, 106, 197) and the glassy look; the bar sits inside the panel.
constexpr const char* kFormData = R"({"controls": [
  {"name": "XPContainer1", "class": "Sonavelle.XPContainer",
   "left": 0, "top": 0, "width": 5505, "height": 1245,
   "properties": {"caption": "Please Wait..."}},
  {"name": "ProgressBar1", "class": "Sonavelle.ucProgressBar", "container": "XPContainer1",
   "left": 120, "top": 900, "width": 5265, "height": 225,
   "properties": {"font": {"$font": {"name": "MS Sans Serif", "size": 8.25, "bold": false,
                                     "italic": false, "underline": false, "strikeout": false}},
                  "brushstyle": 0, "color": 12937777, "scrolling": 9}}
]})";

FrmWait::FrmWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmWait"));
    setFixedSize(5505 / 15, 1260 / 15);

    const FormData form = FormData::fromJson(QByteArray(kFormData));
    QHash<QString, QWidget*> placed;
    for (const ControlDeclaration& d : form.controls) {
        // A container must be declared before the controls inside it, because the lookup sees only
        // what is already placed. A name not found there falls back to the window itself.
        QWidget* container = placed.value(d.container, this);
        Control* c = DrawnControls::place(d, container);
        placed.insert(d.name, c);
        if (auto* panel = qobject_cast<XPContainer*>(c)) XPContainer1 = panel;
        if (auto* bar = qobject_cast<ucProgressBar*>(c)) ProgressBar1 = bar;
    }

    // The status line stands over the panel, on a transparent background.
    Label1 = new QLabel(QStringLiteral("Loading Data..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // In pixels the label covers rows 34 to 58, which ends it just above the bar's top at 900 / 15
    // = 60.
    Label1->setGeometry(twips(60, 510, 5385, 375));
    Label1->setFont(msSansSerif(9.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAutoFillBackground(false);
    Label1->raise();

    // Centers on the area left free by taskbars. With 1920 by 1040 pixels available, the center
    // (959, 519) less the window's own (183, 41) puts the corner at (776, 478).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

FrmWait& FrmWait::instance() {
    if (!g_wait) g_wait = new FrmWait;
    return *g_wait;
}

bool FrmWait::exists() { return !g_wait.isNull(); }

}  // namespace sv
