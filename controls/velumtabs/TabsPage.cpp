/*
 * Builds the page and moves one tab's settings between its fields and the selected strip. current_
 * names the tab the fields belong to, which the scroll bar normally sets: scrollChanged writes
 * pending edits to the old tab, then loads the new one through fillFields. Edits stay on the page
 * until applyChanges sends them, and picture_ holds the picture in the meantime. filling_ is
 * raised while code writes to the fields, so that only the user's typing marks the page as
 * changed.
 */
#include "controls/velumtabs/TabsPage.h"

#include "controls/host/LateBound.h"
#include "controls/host/Rounding.h"
#include "controls/host/Twips.h"
#include "controls/velumtabs/mCommonDialog.h"
#include "core/Error.h"
#include "core/Services.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace sv::velumtabs {

namespace {

constexpr std::uint32_t kScrollBarColor = 0x80000000;

// Places a child at a position and size given in twips.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

// The button pictures: an opening folder and a red cross.
QIcon openIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    p.setBrush(QColor(255, 230, 140));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    return QIcon(pm);
}

QIcon deleteIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 2.5));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
    return QIcon(pm);
}

// The width box as a 32-bit number (decimals round half to even); nothing for other text.
std::optional<int> widthValue(const QString& text) {
    bool ok = false;
    // The C locale makes the dot the decimal sign whatever the desktop's language is. "61.5" gives
    // 62 and "60.5" gives 60, while empty text, words and infinities give nothing.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    const double r = double(roundHalfEven(d));
    // The range is checked while the value is still a double, because converting one that does not
    // fit into an int is undefined.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return std::nullopt;
    return int(r);
}

}  // namespace

TabsPage::TabsPage(QWidget* parent) : PropertyPage(parent) {
    setWindowTitle(QStringLiteral("Tabs"));
    setFixedSize(Twips::toPixels(4815), Twips::toPixels(3150));

    // i is the label's number, used for its object name and its place in lbl_; it does not follow
    // the order of creation.
    const auto label = [this](int i, const char* text, int left, int top, int width, int height) {
        lbl_[i] = new QLabel(QString::fromUtf8(text), this);
        lbl_[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        place(lbl_[i], left, top, width, height);
        // A caption wider than its label in the desktop's font may run on up to the text box
        // beside it (labels have no background) instead of being cut off.
        const int room = Twips::toPixels(1470 - left) - 2;
        // std::clamp needs its lower bound to be no greater than its upper one, so a label must be
        // narrower than the room up to the text boxes at 1470. At 15 twips a pixel, a label at 270
        // is 65 pixels wide and has 78 to grow into.
        lbl_[i]->resize(std::clamp(lbl_[i]->sizeHint().width(), lbl_[i]->width(), room), lbl_[i]->height());
    };
    label(3, "Indice:", 285, 270, 975, 255);
    label(0, "Testo:", 270, 600, 975, 255);
    label(1, "Larghezza:", 270, 960, 975, 255);
    label(2, "ToolTip Text :", 270, 1320, 975, 255);

    txtIndex_ = new QLineEdit(this);
    txtIndex_->setObjectName("txtIndex");
    txtIndex_->setReadOnly(true);
    {
        QPalette pal = txtIndex_->palette();
        pal.setColor(QPalette::Base, oleColor(kScrollBarColor));
        txtIndex_->setPalette(pal);
    }
    place(txtIndex_, 1470, 240, 735, 285);

    hsb_ = new QScrollBar(Qt::Horizontal, this);
    hsb_->setObjectName("hsb");
    hsb_->setRange(1, 1);
    hsb_->setValue(1);
    place(hsb_, 2220, 240, 435, 285);

    cmdAddTab_ = new QPushButton(QStringLiteral("&Aggiungi"), this);
    cmdAddTab_->setObjectName("cmdAddTab");
    place(cmdAddTab_, 2700, 240, 1035, 285);
    cmdDelete_ = new QPushButton(QStringLiteral("&Cancella"), this);
    cmdDelete_->setObjectName("cmdDelete");
    place(cmdDelete_, 3780, 240, 945, 285);

    const int txtTops[3] = {600, 960, 1320};
    const int txtWidths[3] = {3255, 1095, 3255};
    for (int i = 0; i < 3; ++i) {
        txt_[i] = new QLineEdit(this);
        txt_[i]->setObjectName(QStringLiteral("txt(%1)").arg(i));
        place(txt_[i], 1470, txtTops[i], txtWidths[i], 285);
        // textChanged also fires when code sets the text, which is why edited checks filling_.
        connect(txt_[i], &QLineEdit::textChanged, this, &TabsPage::edited);
    }

    const auto check = [this](const char* name, const char* text, int top, int height) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(name);
        c->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
        place(c, 270, top, 1395, height);
        // clicked comes only from the user's action, not from setChecked, so loading a tab does
        // not trigger it.
        connect(c, &QCheckBox::clicked, this, &TabsPage::edited);
        return c;
    };
    chkTabEn_ = check("chkTabEn", "Enabled", 1815, 255);
    chkAuto_ = check("chkAuto", "AutoSize", 2235, 240);

    frame1_ = new QGroupBox(QStringLiteral("Icona"), this);
    frame1_->setObjectName("Frame1");
    place(frame1_, 2265, 1695, 2460, 1335);
    picTab_ = new QLabel(frame1_);
    picTab_->setObjectName("picTab");
    place(picTab_, 135, 270, 930, 870);
    cmdOpenDlg_ = new QToolButton(frame1_);
    cmdOpenDlg_->setObjectName("cmdOpenDlg");
    cmdOpenDlg_->setIcon(openIcon());
    cmdOpenDlg_->setToolTip(QStringLiteral("Load Picture"));
    place(cmdOpenDlg_, 1170, 285, 435, 435);
    cmdDel_ = new QToolButton(frame1_);
    cmdDel_->setObjectName("cmdDel");
    cmdDel_->setIcon(deleteIcon());
    place(cmdDel_, 1695, 285, 435, 435);

    // Connected after the bar's starting range and value are set and all fields exist, since
    // scrollChanged writes to the fields and to cmdDelete_, which are uninitialised pointers until
    // then.
    connect(hsb_, &QScrollBar::valueChanged, this, &TabsPage::scrollChanged);
    connect(cmdAddTab_, &QPushButton::clicked, this, &TabsPage::addTab);
    connect(cmdDelete_, &QPushButton::clicked, this, &TabsPage::deleteTab);
    connect(cmdOpenDlg_, &QToolButton::clicked, this, &TabsPage::openPicture);
    connect(cmdDel_, &QToolButton::clicked, this, &TabsPage::removePicture);
}

// Asks the strip each time instead of keeping a count. strip_ is a QPointer and turns null when
// the strip is destroyed, so a vanished strip counts as having no tabs.
int TabsPage::tabCount() const {
    return strip_ ? LateBound::get(strip_.data(), "NumberOfTabs").toInt() : 0;
}

void TabsPage::report(const QString& text) {
    services().message(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Tabs"));
}

void TabsPage::edited() {
    if (!filling_) setChanged(true);
}

// Only the first selected control is edited. With no selection, or a strip without tabs, the
// fields keep what they showed.
void TabsPage::selectionChanged() {
    const QList<QObject*> selected = selectedControls();
    strip_ = selected.isEmpty() ? nullptr : selected.first();
    if (!strip_ || tabCount() == 0) return;
    hsb_->setMaximum(tabCount());
    txtIndex_->setText(QStringLiteral("1"));
    current_ = 1;
    // Called directly because the bar signals only when its value changes; a bar already at 1
    // would otherwise leave the fields unfilled for the new strip.
    scrollChanged(hsb_->value());
}

void TabsPage::scrollChanged(int value) {
    txtIndex_->setText(QString::number(value));
    // Must run before current_ moves on, because applyChanges writes to the tab that current_
    // names. When value equals current_ nothing is written and the fields are simply loaded again.
    if (value != current_ && Changed()) applyChanges();
    current_ = value;
    fillFields(value);
    // The value reaches 0 when the last tab is deleted: setMaximum(0) also pulls the bar's minimum
    // down from 1, and the bar moves to 0.
    cmdDelete_->setEnabled(value != 0);
}

void TabsPage::fillFields(int tab) {
    if (!strip_ || tab < 1 || tab > tabCount()) return;
    filling_ = true;
    QObject* s = strip_.data();
    txt_[0]->setText(LateBound::get(s, "TabCaption", {tab}).toString());
    txt_[1]->setText(QString::number(LateBound::get(s, "TabWidth", {tab}).toInt()));
    chkTabEn_->setChecked(LateBound::get(s, "TabEnabled", {tab}).toBool());
    chkAuto_->setChecked(LateBound::get(s, "AutoSize", {tab}).toBool());
    // Loading also sets picture_, so applying a change to the caption alone sends the same picture
    // back.
    showPicture(Picture::fromVariant(LateBound::get(s, "TabPicture", {tab})));
    filling_ = false;
}

void TabsPage::applyChanges() {
    const int t = current_;
    // A tab deleted since it was shown has nothing left to apply to.
    if (!strip_ || t < 1 || t > tabCount()) return;
    // An emptied width box means 60, the width addTab gives a new tab.
    if (txt_[1]->text().isEmpty()) txt_[1]->setText(QStringLiteral("60"));
    // The width is checked before anything is written, so a bad number leaves the other properties
    // of the tab untouched too.
    const std::optional<int> width = widthValue(txt_[1]->text());
    if (!width) {
        report(QStringLiteral("The width \"%1\" is not a whole number of pixels; the tab was left unchanged.")
                   .arg(txt_[1]->text()));
        return;
    }
    QObject* s = strip_.data();
    // An Error from one property skips those after it and is shown to the user; the ones already
    // set are not undone here.
    try {
        LateBound::set(s, "TabCaption", txt_[0]->text(), {t});
        LateBound::set(s, "TabWidth", *width, {t});
        LateBound::set(s, "TabEnabled", chkTabEn_->isChecked(), {t});
        LateBound::set(s, "AutoSize", chkAuto_->isChecked(), {t});
        LateBound::set(s, "TabPicture", picture_.toVariant(), {t});
    } catch (const Error& e) {
        report(QString::fromStdString(e.description()));
    }
}

void TabsPage::addTab() {
    if (!strip_) return;
    // Pending edits belong to the tab shown so far and must go out before current_ changes.
    if (Changed()) applyChanges();
    int n = 0;
    try {
        n = LateBound::call(strip_.data(), "AddTab", {60, QString(), true, true, QVariant()}).toInt();
    } catch (const Error& e) {
        report(QString::fromStdString(e.description()));
        return;
    }
    hsb_->setMaximum(n);
    // The fields now stand for tab n although the bar does not move, and the page is marked
    // changed below so that the next apply writes them there. The picture is cleared first, or the
    // new tab would take over the one shown before.
    current_ = n;
    showPicture({});
    filling_ = true;
    chkTabEn_->setChecked(true);
    chkAuto_->setChecked(true);
    filling_ = false;
    setChanged(true);
}

void TabsPage::deleteTab() {
    if (!strip_) return;
    // No tab number is passed, so the strip itself decides which tab goes.
    LateBound::call(strip_.data(), "DeleteTab");
    // Lowering the maximum moves a bar that stood above it. With three tabs and tab 3 shown, the
    // bar drops to 2 and scrollChanged runs; applyChanges then finds 3 beyond the count and writes
    // nothing, and the fields load tab 2.
    hsb_->setMaximum(tabCount());
    setChanged(true);
}

void TabsPage::openPicture() {
    const QString path = mCommonDialog::ShowOpenDialog(QStringLiteral("Load Picture"),
                                                       QStringLiteral("All Picture Files|*.bmp;*.ico;*.gif"),
                                                       QStringLiteral("*.*"));
    // A cancelled dialog returns an empty path and, like a file that fails to load, leaves
    // picture_ as it was.
    if (!path.isEmpty()) {
        const Picture loaded = Picture::fromFile(path);
        if (loaded.isNull())
            report(QStringLiteral("The picture \"%1\" could not be loaded.").arg(path));
        else
            showPicture(loaded);
    }
    setChanged(true);
}

void TabsPage::removePicture() {
    showPicture({});
    setChanged(true);
}

// Keeps picture_ and the preview in step; a null picture is stored as well, which is how a removal
// reaches the strip on the next apply.
void TabsPage::showPicture(const Picture& picture) {
    picture_ = picture;
    if (picture.isNull()) {
        picTab_->clear();
        return;
    }
    picTab_->setPixmap(QPixmap::fromImage(picture.image()));
    picTab_->adjustSize();  // the picture box sizes itself to its picture
}

}  // namespace sv::velumtabs
