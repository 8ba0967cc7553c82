/*
 * Builds a fixed-size window entirely in its constructor: a white band with title, subtitle and
 * picture, two rules and a Close button. Positions are given in twips and divided by 15. The
 * button's place and look come from the JSON text below, while the other widgets are set up in
 * code. Closing the window is the one action connected here.
 */
#include "windows/FrmCProperties.h"

#include "controls/host/FormData.h"
#include "controls/host/SimpleSite.h"
#include "controls/velumkit/XpCommandButton.h"
#include "core/Artwork.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace sv {

namespace {
// Type 3 ("Windows XP"), colour scheme 1, white in both states, black text that turns blue
// under the pointer, Verdana 8.25 pt, a focus rectangle.
constexpr const char* kFormData = R"({"controls": [
  {"name": "xpCommandButton1", "class": "Velumkit.xpCommandButton",
   "left": 8040, "top": 5160, "width": 1695, "height": 405,
   "properties": {"btype": 3, "tx": "Close",
                  "font": {"$font": {"name": "Verdana", "size": 8.25, "bold": false,
                                     "italic": false, "underline": false, "strikeout": false}},
                  "coltype": 1, "focusr": true, "bcol": 16777215, "bcolo": 16777215,
                  "fcol": 0, "fcolo": 16711680}}
]})";

// Whole-number division by 15: the Close button's 8040, 5160, 1695, 405 become 536, 344, 113, 27
// pixels.
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }
}  // namespace

FrmCProperties::FrmCProperties(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmCProperties"));
    setWindowTitle(QStringLiteral("Collection Properties"));
    setFixedSize(9870 / 15, 5715 / 15);

    // Created before the texts and the picture because sibling widgets stack in order of creation;
    // made later, the band would cover them.
    auto* band = new QLabel(this);
    band->setObjectName(QStringLiteral("Label15"));
    band->setGeometry(twips(0, 0, 10095, 705));
    // A label does not fill its background by default, so the white set in the palette would not
    // show without this.
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, Qt::white);
    band->setPalette(bp);

    QFont title(QStringLiteral("Tahoma"));
    // Guides the choice of a substitute font where Tahoma is not installed.
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(8.25);
    title.setBold(true);
    auto* l16 = new QLabel(QStringLiteral("Collection Properties"), this);
    l16->setObjectName(QStringLiteral("Label16"));
    l16->setGeometry(twips(270, 120, 2685, 225));
    l16->setFont(title);
    auto* l17 = new QLabel(QStringLiteral("What you collection contains..."), this);
    l17->setObjectName(QStringLiteral("Label17"));
    l17->setGeometry(twips(270, 390, 10695, 255));
    QPalette gp = l17->palette();
    gp.setColor(QPalette::WindowText, QColor(64, 64, 64));
    l17->setPalette(gp);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image3"));
    picture->setGeometry(twips(9180, 90, 480, 480));
    // 480 twips are 32 pixels, so the picture fills its label exactly; the device ratio is passed
    // for screens with scaling.
    picture->setPixmap(Artwork::pixmap(QStringLiteral("collection"), QSize(32, 32), devicePixelRatioF()));

    // The first rule lies at pixel 46, over the last row of the 47-pixel band; the second at 336,
    // eight pixels above the button.
    for (auto [name, top] : {std::pair{"Frame2", 690}, std::pair{"Frame1", 5040}}) {
        auto* rule = new QFrame(this);
        rule->setObjectName(QString::fromLatin1(name));
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        // Runs from -10 to 777 in a window 658 wide, so both ends of the line are cut off by the
        // window's edges.
        rule->setGeometry(QRect(-150 / 15, top / 15, 11805 / 15, 2));
    }

    // The XP-look Close button with its stored settings.
    const FormData form = FormData::fromJson(QByteArray(kFormData));
    // Takes the first declared control without a check, so the JSON must go on parsing and keep
    // the button as its first entry.
    const ControlDeclaration& d = form.controls.front();
    auto* close = new velumkit::XpCommandButton(this);
    close->setObjectName(d.name);
    close->setSite(std::make_shared<SimpleSite>(d.name));
    close->setGeometry(twips(d.twips.x(), d.twips.y(), d.twips.width(), d.twips.height()));
    close->readProperties(d.bag);
    // Closing just hides the window unless its creator has set WA_DeleteOnClose.
    connect(close, &velumkit::XpCommandButton::Click, this, &QWidget::close);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

}  // namespace sv
