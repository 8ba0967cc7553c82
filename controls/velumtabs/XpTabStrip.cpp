/*
 * Keeps a list of tabs, lays them out, paints them into an off-screen image and turns mouse, key
 * and access-key input into a selection. DrawTab is the centre: setters, scroll steps, focus and
 * pointer changes alter fields and then call it, it takes the visible range and rectangles from
 * TabLayout::compute, and paintEvent merely copies the finished image. The input handlers test the
 * pointer against the rectangles of the last layout, so what they hit is what was last painted.
 * The scroll box and its two buttons are child widgets, whose events come in through eventFilter.
 * Tab numbers start at 1 throughout.
 */
#include "controls/velumtabs/XpTabStrip.h"

#include "controls/host/InputCodes.h"
#include "controls/host/Rounding.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QToolTip>
#include <climits>
#include <algorithm>

namespace sv::velumtabs {

namespace {
// Colours hold red in the lowest byte and blue in the third: 0x985038 is red 0x38 = 56, green 0x50
// = 80 and blue 0x98 = 152.
constexpr std::uint32_t kForeColorActive = 0x985038;   // RGB(56, 80, 152)
constexpr std::uint32_t kForeColorHot = 0xFF0000;      // RGB(0, 0, 255)
constexpr std::uint32_t kMaskColor = 0xFF00FF;         // RGB(255, 0, 255)
constexpr std::uint32_t kHotStripColor = 0x2890E8;     // RGB(232, 144, 40)
constexpr std::uint32_t kStoredBackColor = 0xE0F0F0;   // RGB(240, 240, 224)
constexpr std::uint32_t kStoredFrameColor = 0xA0A098;  // RGB(152, 160, 160)
// The high bit marks an OLE system colour, an index and not an RGB value, so it has to go through
// resolved() before anything paints with it.
constexpr std::uint32_t kButtonText = 0x80000012;
// These are compared with the result of InputCodes::keyCode, not with Qt::Key values.
constexpr int kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Builds the bag name of a tab's value: numbered("TabText", 3) gives "TabText3", which belongs to
// tabs_[2].
QString numbered(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i); }

void setBackground(QWidget* w, std::uint32_t rgb) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, SystemColors::toQColor(rgb));
    w->setPalette(pal);
}
}  // namespace

XpTabStrip::XpTabStrip(QWidget* parent)
    : Control(parent),
      leftRepeat_([this] { return stepLeft(); }),
      rightRepeat_([this] { return stepRight(); }) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and no tab could turn hot
    // under a resting hand.
    setMouseTracking(true);
    // Qt then leaves out erasing the background before a paint, which would only flicker under an
    // image that DrawTab keeps at the widget's own size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picBlank_ = new QWidget(this);
    picBlank_->setObjectName("picBlank");
    picBlank_->setAutoFillBackground(true);
    setBackground(picBlank_, 0xFFFFFF);  // white until first painted
    picBlank_->installEventFilter(this);
    picBlank_->hide();
    // The buttons are children of the box, so they hide with it and their positions count from its
    // corner. The filter on them is how a press on a button reaches the strip.
    const auto button = [this](const char* name) {
        auto* b = new QLabel(picBlank_);
        b->setObjectName(name);
        b->resize(17, 17);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        return b;
    };
    pLeftUp_ = button("pLeftUp");
    pRightDown_ = button("pRightDown");
}

XpTabStrip::~XpTabStrip() = default;

// ---- lifecycle ---------------------------------------------------------------------------

void XpTabStrip::initProperties() {
    // The first tab comes from AddTab's defaults: 60 pixels wide, enabled, auto-sized and
    // captioned "Tab1". The values below are assigned straight to the fields, so they raise no
    // TabPressed; the DrawTab at the end shows them.
    AddTab();
    firstVisible_ = 1;
    tabHeight_ = 22;
    selectedTab_ = 1;
    colors_.back = resolved(site().ambientBackColor());
    colors_.backScroll = colors_.back;
    colors_.fore = resolved(kButtonText);
    colors_.foreActive = kForeColorActive;
    colors_.foreHot = kForeColorHot;
    // The order counts, as the shades build on one another: the frame is the background shifted by
    // -40, and the scroll arrow is that frame shifted by a further -20.
    colors_.frame = mXPWells::ShiftedColor(colors_.back, -40, site().systemColors());
    colors_.foreDisabled = colors_.frame;
    colors_.scrollArrow = mXPWells::ShiftedColor(colors_.frame, -20, site().systemColors());
    colors_.mask = kMaskColor;
    colors_.hotStrip = kHotStripColor;
    setFont(site().ambientFont());
    DrawTab();
}

// Strip-wide values go through their setters, which report and mostly redraw with the tabs held so
// far. The tabs are then replaced directly, without a redraw, so until the next DrawTab the layout
// fields still describe the earlier list; visibleEnd() guards the loops against a list that became
// shorter.
void XpTabStrip::readProperties(const PropertyBag& bag) {
    setFont(bag.readFont("Font", font()));
    setAlignment(bag.readInt("Alignment", alignment_));
    // A stored size beyond what a strip holds is read as the default, as a setter refuses it.
    const auto bounded = [](int v, int low, int high, int fallback) { return v >= low && v <= high ? v : fallback; };
    // Only the upper limit matters here, because setTabHeight lifts small values itself: a stored
    // 5 ends as 22 there, while one above the maximum becomes 22 here and so raises no error.
    setTabHeight(bounded(bag.readInt("TabHeight", 22), INT_MIN, TabLayout::kMaxTabHeight, 22));
    setBackColor(bag.readColor("BackColor", kStoredBackColor));
    setBackColorScroll(bag.readColor("BackColorScroll", colors_.backScroll));
    setForeColor(bag.readColor("ForeColor", kButtonText));
    setForeColorActive(bag.readColor("ForeColorActive", kForeColorActive));
    setForeColorHot(bag.readColor("ForeColorHot", kForeColorHot));
    setForeColorDisabled(bag.readColor("ForeColorDisabled", colors_.foreDisabled));
    setFrameColor(bag.readColor("FrameColor", kStoredFrameColor));
    setScrollArrowColor(bag.readColor("ScrollArrowColor", colors_.scrollArrow));
    setMaskColor(bag.readColor("MaskColor", kMaskColor));
    setTabHotStripColor(bag.readColor("TabHotStripColor", kHotStripColor));
    setSelectedTab(bag.readInt("SelectedTab", 1));
    // A stored count outside what a strip can hold is cut to it rather than allocated.
    const int count = std::clamp(bag.readInt("NumberOfTabs", 1), 0, TabLayout::kMaxTabs);
    tabs_.assign(std::size_t(count), cTabs{});
    for (int i = 1; i <= count; ++i) {
        cTabs& t = tabs_[std::size_t(i - 1)];
        // A missing AutoSize or TabEnabled reads as false, although AddTab defaults both to true,
        // so writeProperties has to store them for each tab.
        t.TabAutoSize = bag.readBool(numbered("AutoSize", i), false);
        t.TabWidth = bounded(bag.readInt(numbered("TabWidth", i), 0), -TabLayout::kMaxTabWidth,
                             TabLayout::kMaxTabWidth, 0);
        t.TabCaption = bag.readString(numbered("TabText", i));
        t.TabEn = bag.readBool(numbered("TabEnabled", i), false);
        t.TabPicture = Picture::fromVariant(bag.readPicture(numbered("TabPicture", i)));
        t.TabToolTip = bag.readString(numbered("TabToolTip", i));
    }
    firstVisible_ = 0;
    // The captions and enabled flags were set without their setters, so the shortcuts must be
    // brought into line here.
    rebuildAccessKeys();
}

// The names and the numbering from 1 must match readProperties. Colours are written as resolved()
// left them, not as the value once handed to a setter.
void XpTabStrip::writeProperties(PropertyBag& bag) const {
    bag.write("Alignment", alignment_);
    bag.write("TabHeight", tabHeight_);
    bag.write("BackColor", colors_.back);
    bag.write("BackColorScroll", colors_.backScroll);
    bag.write("ForeColor", colors_.fore);
    bag.write("ForeColorActive", colors_.foreActive);
    bag.write("ForeColorHot", colors_.foreHot);
    bag.write("ForeColorDisabled", colors_.foreDisabled);
    bag.write("FrameColor", colors_.frame);
    bag.write("ScrollArrowColor", colors_.scrollArrow);
    bag.write("MaskColor", colors_.mask);
    bag.write("TabHotStripColor", colors_.hotStrip);
    bag.write("SelectedTab", selectedTab_);
    bag.write("Font", font());
    bag.write("NumberOfTabs", NumberOfTabs());
    for (int i = 1; i <= NumberOfTabs(); ++i) {
        const cTabs& t = tabs_[std::size_t(i - 1)];
        bag.write(numbered("TabPicture", i), t.TabPicture.toVariant(), QVariant());
        bag.write(numbered("AutoSize", i), t.TabAutoSize);
        bag.write(numbered("TabWidth", i), t.TabWidth);
        bag.write(numbered("TabText", i), t.TabCaption);
        bag.write(numbered("TabEnabled", i), t.TabEn);
        bag.write(numbered("TabToolTip", i), t.TabToolTip, QString());
    }
}

void XpTabStrip::terminate() {
    // The repeats end before the tabs go, so that a scroll still held does not step through an
    // emptied list.
    leftRepeat_.release();
    rightRepeat_.release();
    tabs_.clear();
    tabRects_.clear();
}

// ---- properties --------------------------------------------------------------------------

std::uint32_t XpTabStrip::resolved(uint ole) const { return mXPWells::ShiftedColor(ole, 0, site().systemColors()); }

void XpTabStrip::changed(const char* name) {
    propertyChanged(QString::fromLatin1(name));
    DrawTab();
}

// Raises the error itself, so a caller only has to stop on false; the getters then answer 0, false
// or an empty value. Index 1 is tabs_[0], and 0 is refused.
bool XpTabStrip::checkIndex(int index) {
    if (index >= 1 && index <= NumberOfTabs()) return true;
    raiseError(kInvalidArrayIndex, QStringLiteral("Invalid property array index"));
    return false;
}

// The slot keeps the resolved colour, so reading the property back gives that and not the OLE
// value passed in.
void XpTabStrip::setColor(std::uint32_t& slot, uint ole, const char* name) {
    slot = resolved(ole);
    changed(name);
}

bool XpTabStrip::checkTabWidth(int width) {
    // Negative widths pass as well, down to the same distance below zero.
    if (width >= -TabLayout::kMaxTabWidth && width <= TabLayout::kMaxTabWidth) return true;
    raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value: a tab is at most %1 pixels wide")
                                          .arg(TabLayout::kMaxTabWidth));
    return false;
}

void XpTabStrip::setTabHeight(int v) {
    if (v > TabLayout::kMaxTabHeight) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value: the tabs are at most %1 pixels high")
                                              .arg(TabLayout::kMaxTabHeight));
        return;
    }
    // A low value is raised without an error, where a high one is refused and leaves the height as
    // it was: 10 is stored as 22, 30 as 30.
    tabHeight_ = std::max(22, v);
    changed("TabHeight");
}

int XpTabStrip::TabWidth(int Index) {
    return checkIndex(Index) ? tabs_[std::size_t(Index - 1)].TabWidth : 0;
}

void XpTabStrip::setTabWidth(int Index, int v) {
    if (!checkIndex(Index)) return;
    // A width the strip cannot show becomes the strip's width less 20; what is left must fit.
    if (v >= width()) v = width() - 20;
    // The limit is tested after the cut: on a strip 300 pixels wide, 300 has become 280 by now and
    // 299 is still 299.
    if (!checkTabWidth(v)) return;
    tabs_[std::size_t(Index - 1)].TabWidth = v;
    changed("TabWidth");
}

bool XpTabStrip::AutoSize(int Index) { return checkIndex(Index) && tabs_[std::size_t(Index - 1)].TabAutoSize; }

void XpTabStrip::setAutoSize(int Index, bool v) { setTabField(Index, &cTabs::TabAutoSize, v, "AutoSize"); }

bool XpTabStrip::TabEnabled(int Index) { return checkIndex(Index) && tabs_[std::size_t(Index - 1)].TabEn; }

void XpTabStrip::setTabEnabled(int Index, bool v) {
    setTabField(Index, &cTabs::TabEn, v, "TabEnabled");
    // A shortcut exists only while the first tab marking its key is enabled, so a change of the
    // flag can add or remove one.
    rebuildAccessKeys();
}

QString XpTabStrip::TabCaption(int Index) {
    return checkIndex(Index) ? tabs_[std::size_t(Index - 1)].TabCaption : QString();
}

void XpTabStrip::setTabCaption(int Index, const QString& v) {
    if (!checkIndex(Index)) return;
    cTabs& t = tabs_[std::size_t(Index - 1)];
    t.TabCaption = v;
    t.measuredCaption = {};  // it answers for the old caption no more, and lets its characters go
    rebuildAccessKeys();
    changed("TabCaption");
}

QString XpTabStrip::TabToolTip(int Index) {
    return checkIndex(Index) ? tabs_[std::size_t(Index - 1)].TabToolTip : QString();
}

void XpTabStrip::setTabToolTip(int Index, const QString& v) {
    // Nothing on the surface changes: the text shows when the pointer rests on the tab.
    if (!checkIndex(Index)) return;
    tabs_[std::size_t(Index - 1)].TabToolTip = v;
    propertyChanged(QStringLiteral("TabToolTip"));
}

QString XpTabStrip::toolTipAt(QPoint pos) const {
    // firstVisible_ is 0 between readProperties and the next layout, while the lowest tab number
    // is 1, hence the max. Disabled tabs show their tip too, although a click passes them over.
    for (int i = std::max(1, firstVisible_); i <= visibleEnd(); ++i)
        if (tabRect(i).contains(pos.x(), pos.y())) return tabs_[std::size_t(i - 1)].TabToolTip;
    return {};
}

QVariant XpTabStrip::TabPicture(int Index) {
    return checkIndex(Index) ? tabs_[std::size_t(Index - 1)].TabPicture.toVariant() : QVariant();
}

void XpTabStrip::setTabPicture(int Index, const QVariant& v) {
    setTabField(Index, &cTabs::TabPicture, Picture::fromVariant(v), "TabPicture");
}

void XpTabStrip::setFontProperty(const QFont& f) {
    // The strip keeps its own copy: nothing it paints changes the font object the caller holds.
    setFont(f);
    changed("Font");
}

void XpTabStrip::setAlignment(int v) {
    alignment_ = v;
    changed("Alignment");
}

// Unlike the other colour setters this one does not redraw; the new colour shows at the next
// DrawTab, for instance when the pointer makes a tab hot.
void XpTabStrip::setForeColorHot(uint v) {
    colors_.foreHot = resolved(v);
    propertyChanged("ForeColorHot");
}

// TabPressed goes out between the two assignments: a handler that reads SelectedTab sees the new
// number, while the argument carries the one set before. The redraw follows after the handlers
// have run. Setting the same number again still raises the signal.
void XpTabStrip::setSelectedTab(int v) {
    selectedTab_ = v;
    emit TabPressed(previousTab_);
    previousTab_ = short(v);
    changed("SelectedTab");
}

// ---- methods -----------------------------------------------------------------------------

int XpTabStrip::AddTab(int iTabWidth, const QString& sTabText, bool bTabEn, bool bAutoSize,
                       const QVariant& pTabPicture) {
    // On a refusal the count comes back unchanged, so a caller can tell by comparing it with the
    // count before. On success the answer is also the new tab's number, as tabs are added at the
    // end.
    if (!checkTabWidth(iTabWidth)) return NumberOfTabs();
    if (NumberOfTabs() >= TabLayout::kMaxTabs) {
        raiseError(kInvalidPropertyValue,
                   QStringLiteral("Invalid property value: a strip holds at most %1 tabs").arg(TabLayout::kMaxTabs));
        return NumberOfTabs();
    }
    cTabs t;
    t.TabWidth = iTabWidth;
    t.TabAutoSize = bAutoSize;
    t.TabEn = bTabEn;
    // The count does not include the new tab yet, hence the + 1: the third tab added without a
    // text is called "Tab3".
    t.TabCaption = sTabText.isEmpty() ? QStringLiteral("Tab%1").arg(NumberOfTabs() + 1) : sTabText;
    t.TabPicture = Picture::fromVariant(pTabPicture);
    tabs_.push_back(std::move(t));
    rebuildAccessKeys();
    propertyChanged("TabPicture");
    propertyChanged("NumberOfTabs");
    DrawTab();
    return NumberOfTabs();
}

// Takes away the last tab but keeps the only one left. The change is reported and the strip
// redrawn in either case.
QVariant XpTabStrip::DeleteTab() {
    if (NumberOfTabs() > 1) tabs_.pop_back();
    rebuildAccessKeys();
    changed("NumberOfTabs");
    return {};
}

void XpTabStrip::GetPictureSize(const QVariant& pPicture, int& picX, int& picY) {
    const QSize size = TabPainter::PictureSize(Picture::fromVariant(pPicture));
    picX = size.width();
    picY = size.height();
}

// The first tab wins when several mark the same key, and 0 means that none does. The comparison is
// exact, so iKey must come in the letter case that CaptionAccessKey gives.
int XpTabStrip::GetTabAccessKey(short iKey) {
    for (int i = 1; i <= NumberOfTabs(); ++i) {
        const QString key = mXPWells::CaptionAccessKey(tabs_[std::size_t(i - 1)].TabCaption);
        if (!key.isEmpty() && key[0].unicode() == iKey) return i;
    }
    return 0;
}

TabRect XpTabStrip::tabRect(int Index) const {
    if (Index < 1 || Index > int(tabRects_.size())) return {};
    return tabRects_[std::size_t(Index - 1)];
}

// Paints just the outline over the present image, with no layout and no clearing, and changes no
// selection. It lasts until the next DrawTab, which starts from a cleared surface.
void XpTabStrip::DrawUnSelectedTab(int Index) {
    if (!checkIndex(Index) || surface_.isNull()) return;
    GdiCanvas canvas(surface_);
    TabPainter::PaintUnselectedOutline(canvas, tabRect(Index), alignment_, Index == hotTab_, colors_);
    update();
}

// The counterpart for the selected look; it takes no hot state but depends on the focus.
// selectedTab_ stays as it is.
void XpTabStrip::DrawSelectedTab(int Index) {
    if (!checkIndex(Index) || surface_.isNull()) return;
    GdiCanvas canvas(surface_);
    TabPainter::PaintSelectedOutline(canvas, tabRect(Index), alignment_, hasFocus_, colors_);
    update();
}

// Runs after a change of captions, enabled flags or the list itself. accessKeys_ keeps a key once
// for each tab marking it, whereas the shortcuts are made at most once for each key.
void XpTabStrip::rebuildAccessKeys() {
    accessKeys_.clear();
    for (const cTabs& t : tabs_) accessKeys_ += mXPWells::CaptionAccessKey(t.TabCaption);
    // The old shortcuts are children of the strip and would go on answering their keys if they
    // were only dropped from the list.
    qDeleteAll(shortcuts_);
    shortcuts_.clear();
    QString seen;
    for (const QChar key : accessKeys_) {
        // A second shortcut on the same keys in one window would make each press ambiguous between
        // the two.
        if (seen.contains(key)) continue;
        seen += key;
        // The key goes to the first tab that marks it; while that tab is disabled the strip
        // does not take the key, so every press reaches another control that has it.
        if (!tabs_[std::size_t(GetTabAccessKey(short(key.unicode())) - 1)].TabEn) continue;
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key.toUpper()), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { accessKeyPressed(key.unicode()); });
        // Another control of the window marks the same key: each press goes to the next of
        // them in turn, so this press is the strip's.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, key] { accessKeyPressed(key.unicode()); });
        shortcuts_.append(shortcut);
    }
}

void XpTabStrip::accessKeyPressed(int keyAscii) {
    const int tab = GetTabAccessKey(short(keyAscii));
    // The enabled flag is tested again, since the host can call this directly with a key that has
    // no shortcut here.
    if (tab > 0 && tabs_[std::size_t(tab - 1)].TabEn) setSelectedTab(tab);
}

// ---- layout and painting -----------------------------------------------------------------

int XpTabStrip::measureTabWidth(int index) const {
    const cTabs& t = tabs_[std::size_t(index - 1)];
    const TabRect m = mXPWells::MeasureCaption(font(), t.TabCaption, {}, t.measuredCaption);
    // Caption, picture and 10 pixels of room: a 40-pixel caption beside a 16-pixel picture asks
    // for 66.
    return m.right - m.left + TabPainter::PictureSize(t.TabPicture).width() + 10;
}

// Goes from the fields to pixels in a fixed order. The layout comes first, because its answer may
// replace firstVisible_ and sets the range, the body and the scroll box. The box is placed next,
// then the surface is cleared and the body, the tabs and the captions are painted over one
// another. It ends with update(), so the screen changes when Qt delivers the paint event.
void XpTabStrip::DrawTab() {
    TabLayout::Input in;
    in.alignment = alignment_;
    in.width = width();
    in.height = height();
    in.tabHeight = tabHeight_;
    in.firstVisible = firstVisible_;
    in.extents.reserve(tabs_.size());
    for (int i = 1; i <= NumberOfTabs(); ++i) {
        const cTabs& t = tabs_[std::size_t(i - 1)];
        // An auto-sized tab ignores its stored TabWidth for the layout but keeps it, so switching
        // AutoSize off brings that width back.
        in.extents.push_back(t.TabAutoSize ? measureTabWidth(i) : t.TabWidth);
    }
    const TabLayout::Result r = TabLayout::compute(in);
    firstVisible_ = r.firstVisible;
    lastVisible_ = r.lastVisible;
    body_ = r.body;
    sideTabWidth_ = r.sideTabWidth;
    // The layout may leave this without an answer; both flags then keep what an earlier layout or
    // pressRightDown put there. With an answer they are opposites.
    if (r.tabBeyondBox) {
        rightScrolling_ = *r.tabBeyondBox;
        rightEndReached_ = !*r.tabBeyondBox;
    }
    // The box is a widget of its own, so its state is brought up to date even when the strip has
    // no area and the surface is dropped below.
    paintScrollBox(r.scroll);

    if (width() <= 0 || height() <= 0) {
        surface_ = QImage();
        return;
    }
    // The image is made anew only when the size changes; the clear that follows wipes what an
    // earlier pass left in a reused one.
    if (surface_.size() != size()) surface_ = QImage(size(), QImage::Format_RGB32);
    GdiCanvas canvas(surface_);
    canvas.clear(colors_.back);
    mXPWells::BrushRect(canvas, body_, colors_.frame, false, site().systemColors());

    // The list keeps the rectangles of tabs before the first visible one from earlier layouts.
    tabRects_.resize(std::size_t(std::max(0, r.lastVisible)));
    for (int i = r.firstVisible; i <= r.lastVisible; ++i) {
        const TabRect& rect = *r.rectOf(i);
        tabRects_[std::size_t(i - 1)] = rect;
        cTabs& t = tabs_[std::size_t(i - 1)];
        t.TabLeft = rect.left;
        t.TabTop = rect.top;
        if (alignment_ == tsAlto || alignment_ == tsBasso) t.TabHeight = rect.bottom;
        if (i == selectedTab_) {
            TabPainter::PaintSelectedOutline(canvas, rect, alignment_, hasFocus_, colors_);
        } else {
            TabPainter::PaintTabBackground(canvas, rect, alignment_, colors_);
            TabPainter::PaintUnselectedOutline(canvas, rect, alignment_, i == hotTab_, colors_);
        }
    }
    // The captions get a pass of their own, so that the background or outline of a later tab
    // cannot cover the caption of an earlier one.
    const QFont f = font();
    for (int i = r.firstVisible; i <= r.lastVisible; ++i)
        TabPainter::PaintTabCaption(canvas, f, tabs_[std::size_t(i - 1)], *r.rectOf(i), alignment_, i == selectedTab_,
                                    i == hotTab_, colors_);
    update();
}

void XpTabStrip::paintScrollBox(const TabLayout::ScrollBox& box) {
    // Kept beyond this call: the button painting, the mouse press and the page keys read it.
    scroll_ = box;
    if (!box.shown) {
        picBlank_->hide();
        return;
    }
    setBackground(picBlank_, colors_.back);
    // The box and its buttons are laid out from the widest tab, which a long caption makes far
    // wider than the control (on the right side the box even lies wholly before the left edge).
    // Their windows keep only the part on the control, and the faces are painted as the whole
    // buttons would be but only over that part: every pixel that shows stays, and what a
    // repaint builds follows the control's size, not the caption's.
    const QRect onControl = box.box.intersected(rect());
    picBlank_->setGeometry(onControl.isEmpty() ? QRect(box.box.topLeft(), QSize(0, 0)) : onControl);
    // Cuts a button to the part on the control and records where the whole face lies relative to
    // that part. With the box at x = -10 and a 17-pixel button at its left edge, the button spans
    // -10 to 6 on the control; its window becomes 7 pixels wide at x = 0, and the face starts at x
    // = -10 inside it, so the right-hand 7 pixels show.
    const auto place = [&](QLabel* button, const QRect& laidOut, QRect& face) {
        const QRect inControl = laidOut.translated(box.box.topLeft());
        const QRect shown = inControl.intersected(onControl);
        // A button wholly off the control gets an empty window, which paintScrollButtons takes as
        // the sign to paint nothing.
        if (shown.isEmpty()) {
            button->setGeometry(QRect(laidOut.topLeft(), QSize(0, 0)));
            face = QRect();
            return;
        }
        button->setGeometry(shown.translated(-picBlank_->pos()));
        face = inControl.translated(-shown.topLeft());
    };
    place(pLeftUp_, box.leftUp, leftUpFace_);
    place(pRightDown_, box.rightDown, rightDownFace_);
    // Must follow the placing, as each picture is made in the size its button now has.
    paintScrollButtons();
    picBlank_->show();
}

// Also runs alone when a button turns hot or cold, which is why the faces are kept in fields: no
// new layout is needed for it.
void XpTabStrip::paintScrollButtons() {
    const auto paint = [&](QLabel* button, const QRect& face, TabPainter::Arrow arrow, bool hot) {
        if (button->width() <= 0 || button->height() <= 0) {
            button->clear();
            return;
        }
        QImage shown(button->size(), QImage::Format_RGB32);
        GdiCanvas canvas(shown);
        TabPainter::PaintScrollButton(canvas, face, arrow, scroll_.arrowHalf, hot, colors_);
        button->setPixmap(QPixmap::fromImage(shown));
        button->show();
    };
    paint(pLeftUp_, leftUpFace_, scroll_.vertical ? TabPainter::Arrow::Up : TabPainter::Arrow::Left, leftButtonHot_);
    paint(pRightDown_, rightDownFace_, scroll_.vertical ? TabPainter::Arrow::Down : TabPainter::Arrow::Right,
          rightButtonHot_);
}

void XpTabStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (surface_.isNull()) return;
    p.drawImage(0, 0, surface_);
}

void XpTabStrip::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    DrawTab();
}

// ---- scrolling ---------------------------------------------------------------------------

bool XpTabStrip::stepLeft() {
    // The answer says whether another step is left: landing on tab 2 gives true, landing on tab 1
    // gives false.
    firstVisible_ -= 1;
    DrawTab();
    return firstVisible_ > 1;
}

bool XpTabStrip::stepRight() {
    firstVisible_ += 1;
    DrawTab();
    // The layout clears the flag once no tab lies beyond the scroll box.
    return rightScrolling_;
}

void XpTabStrip::pressLeftUp() { leftRepeat_.press(); }

// Does nothing once the layout has reported that no tab lies beyond the scroll box, and starts no
// repeat when the last tab is already in the visible range.
void XpTabStrip::pressRightDown() {
    if (rightEndReached_) return;
    // Set before the repeat starts, because stepRight answers with this flag and DrawTab leaves it
    // alone when the layout gives no answer.
    rightScrolling_ = true;
    if (lastVisible_ == NumberOfTabs()) return;
    rightRepeat_.press();
}

// Lets a host start the scroll as a press on the button would; the four arguments are not used.
void XpTabStrip::pRightDown_MouseDown(short, short, float, float) { pressRightDown(); }

// ---- input -------------------------------------------------------------------------------

void XpTabStrip::raiseMouse(void (XpTabStrip::*event)(short*, short*, float*, float*), Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers, QPointF position) {
    // The signals carry pointers, so the values live in locals for the length of the call.
    // Handlers must run directly within it, as a queued one would find the pointers gone; what
    // they write there is not read back.
    short button = InputCodes::buttonMask(buttons);
    short shift = InputCodes::shiftMask(modifiers);
    float x = float(position.x()), y = float(position.y());
    (this->*event)(&button, &shift, &x, &y);
}

bool XpTabStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        // Over a tab without a tip (or none) the strip's own tool tip, if the host gave one.
        if (!text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this);
        else if (toolTip().isEmpty())
            QToolTip::hideText();
        // The event goes on to the base class only when the tab has no tip and the strip has one
        // of its own.
        if (!text.isEmpty() || toolTip().isEmpty()) return true;
    }
    return Control::event(event);
}

bool XpTabStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picBlank_) {
        // Over the scroll box the pointer counts as outside the strip.
        if (event->type() == QEvent::Enter) pointerLeft();
        return Control::eventFilter(watched, event);
    }
    if (watched != pLeftUp_ && watched != pRightDown_) return Control::eventFilter(watched, event);
    const bool left = watched == pLeftUp_;
    bool& hot = left ? leftButtonHot_ : rightButtonHot_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt delivers the second press of a quick pair as a double click. It is consumed without
        // starting a scroll, so that it does not travel up to the strip and count as a double
        // click there.
        if (event->type() == QEvent::MouseButtonPress) {
            if (left)
                pressLeftUp();
            else
                pressRightDown();
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (left)
            leftRepeat_.release();
        else
            rightRepeat_.release();
        return true;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // While a button is held, Qt keeps sending moves to the label even from outside it, so the
        // position decides and not the mere arrival of a move.
        const bool over = static_cast<QWidget*>(watched)->rect().contains(e->position().toPoint());
        if (over != hot) {
            hot = over;
            paintScrollButtons();
        }
        return true;
    }
    case QEvent::Leave:
        if (hot) {
            hot = false;
            paintScrollButtons();
        }
        return false;
    default:
        return Control::eventFilter(watched, event);
    }
}

void XpTabStrip::focusInEvent(QFocusEvent* e) {
    Control::focusInEvent(e);
    // The selected tab's outline is painted from this flag, so it is set before the redraw here
    // and in focusOutEvent.
    hasFocus_ = true;
    DrawTab();
}

void XpTabStrip::focusOutEvent(QFocusEvent* e) {
    Control::focusOutEvent(e);
    hasFocus_ = false;
    DrawTab();
}

void XpTabStrip::mousePressEvent(QMouseEvent* e) {
    // Stored for any button and before any test, because mouseDoubleClickEvent works from this
    // position.
    lastDownX_ = int(roundHalfEven(e->position().x()));
    lastDownY_ = int(roundHalfEven(e->position().y()));
    // MouseDown is raised just for a left press that meets no enabled tab; a press that meets one
    // selects it instead.
    if (e->button() != Qt::LeftButton) return;
    for (int i = firstVisible_; i <= visibleEnd(); ++i) {
        if (!tabs_[std::size_t(i - 1)].TabEn || !tabRect(i).contains(lastDownX_, lastDownY_)) continue;
        // A chosen tab that reaches under the scroll box is brought out by scrolling one tab on:
        // with the box starting at x = 250, a top tab ending at 270 moves the strip, one ending at
        // 240 does not. This precedes setSelectedTab, whose redraw then shows both changes at
        // once.
        if (scroll_.shown && picBlank_->isVisible()) {
            const TabRect r = tabRect(i);
            const bool underBox = (alignment_ == tsAlto || alignment_ == tsBasso) ? r.right > scroll_.box.left()
                                                                                   : r.bottom > scroll_.box.top();
            if (underBox) firstVisible_ += 1;
        }
        setSelectedTab(i);
        return;
    }
    raiseMouse(&XpTabStrip::MouseDown, e->button(), e->modifiers(), e->position());
}

// Also raised for a release after a press that selected a tab, so a MouseUp need not have a
// MouseDown before it.
void XpTabStrip::mouseReleaseEvent(QMouseEvent* e) {
    raiseMouse(&XpTabStrip::MouseUp, e->button(), e->modifiers(), e->position());
}

// The second press arrives as this event and not as a press, so the test uses the position of the
// press before it. A disabled tab counts as no tab and gives DblClick.
void XpTabStrip::mouseDoubleClickEvent(QMouseEvent*) {
    for (int i = firstVisible_; i <= visibleEnd(); ++i) {
        if (!tabRect(i).contains(lastDownX_, lastDownY_)) continue;
        if (tabs_[std::size_t(i - 1)].TabEn) {
            emit TabDblClick(i);
            return;
        }
        break;
    }
    emit DblClick();
}

void XpTabStrip::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!rect().contains(pos)) {
        // Moves while a button is held outside the strip: the pointer has left.
        pointerLeft();
        return;
    }
    pointerInside_ = true;
    // Raised for each move inside the strip, not just for the entry.
    raiseMouse(&XpTabStrip::MouseIn, e->buttons(), e->modifiers(), e->position());
    if (body_.contains(pos.x(), pos.y())) {
        // The first move into the body redraws once to take away the hot look; inBody_ keeps the
        // following moves there from painting again.
        hotTab_ = 0;
        if (!inBody_) {
            inBody_ = true;
            DrawTab();
        }
        return;
    }
    for (int i = firstVisible_; i <= visibleEnd(); ++i) {
        // The tab that is already hot is passed over, so moves within it cause no redraw.
        if (i == hotTab_ || !tabs_[std::size_t(i - 1)].TabEn || !tabRect(i).contains(pos.x(), pos.y())) continue;
        hotTab_ = i;
        inBody_ = false;
        DrawTab();
        return;
    }
}

void XpTabStrip::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    pointerLeft();
}

void XpTabStrip::pointerLeft() {
    // Leaving is noticed in three ways: the leave event, a move outside while a button is held,
    // and entering the scroll box. The flag lets the first of them raise MouseOut and silences the
    // rest until the pointer is back inside.
    if (!pointerInside_) return;
    pointerInside_ = false;
    // Not every route here brings a mouse event along, so buttons, modifiers and position are
    // asked from the system.
    raiseMouse(&XpTabStrip::MouseOut, QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers(),
               mapFromGlobal(QCursor::pos()));
    hotTab_ = 0;
    DrawTab();
}

void XpTabStrip::keyPressEvent(QKeyEvent* e) {
    const int n = NumberOfTabs();
    switch (InputCodes::keyCode(e->key())) {
    case kPageUp:
        // The held key repeats through the timer, not through the keyboard's own repeat.
        if (scroll_.shown && !(e->isAutoRepeat() && leftRepeat_.held())) pressLeftUp();
        break;
    case kPageDown:
        if (scroll_.shown && !(e->isAutoRepeat() && rightRepeat_.held())) pressRightDown();
        break;
    // At either end the arrow selects the end tab again: from tab 1, Left gives 1, and with five
    // tabs, Right from 5 gives 5. TabPressed is raised there as well.
    case kLeft:
    case kUp: setSelectedTab(selectedTab_ <= 1 ? 1 : selectedTab_ - 1); break;
    case kRight:
    case kDown: setSelectedTab(selectedTab_ >= n ? n : selectedTab_ + 1); break;
    default: Control::keyPressEvent(e); return;
    }
    // Keys the strip knows are accepted even when they had no effect, such as a page key while no
    // scroll box is shown.
    e->accept();
}

void XpTabStrip::keyReleaseEvent(QKeyEvent* e) {
    // Autorepeat can deliver releases for a key that is still down; acting on one would stop the
    // scroll in mid-hold.
    if (e->isAutoRepeat()) return;
    switch (InputCodes::keyCode(e->key())) {
    case kPageUp: leftRepeat_.release(); break;
    case kPageDown: rightRepeat_.release(); break;
    default: Control::keyReleaseEvent(e); break;
    }
}

}  // namespace sv::velumtabs
