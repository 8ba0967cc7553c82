// The drawn button's interface: its properties, the caches and redraw pipeline, and its
// lifecycle with the property bag. Input and modes are in ucButtons_HInput.cpp.

#include "controls/drawn/ucButtons_H.h"

#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonLayout.h"
#include "controls/drawn/DrawnButtonOptionGroup.h"
#include "controls/drawn/DrawnButtonPainter.h"
#include "controls/drawn/DrawnButtonShape.h"
#include "controls/host/Rounding.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace sv {

namespace {
constexpr int kInformation = 64;
constexpr int kWriteOnly = 394;

// Translates a numeric pointer setting to Qt's cursor. Values without a case, such as 4, show the
// arrow, and so does 99 when setMousePointer has no icon for it.
Qt::CursorShape cursorShape(int pointer) {
    switch (pointer) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}
}  // namespace

// The opaque attribute tells Qt not to clear the background first, which fits a paintEvent that
// covers the whole button with surface_. Mouse tracking delivers moves without a pressed button.
ucButtons_H::ucButtons_H(QWidget* parent) : Control(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);  // drags are answered only while the host listens (dragOver)
    s_.system = site().systemColors();
    s_.foreColor = kButtonText;
    container_ = parent;
    updateFont();
    resize(75, 23);
}

ucButtons_H::~ucButtons_H() {
    // A button destroyed without terminate still leaves its group.
    if (s_.mode == 2 && container_) DrawnButtonOptionGroup::leave(container_, this);
}

// The colours and the run or design mode are cached in s_, so a new site has to refresh both.
void ucButtons_H::siteChanged() {
    s_.system = site().systemColors();
    s_.userMode = site().userMode();
}

// ---- caches ------------------------------------------------------------------------------

void ucButtons_H::updateColors() {
    // The system colours are read again on each call, so the derived colours follow a changed
    // colour scheme.
    s_.system = site().systemColors();
    DrawnButtonColors::updateBackColors(s_);
}

void ucButtons_H::updateFont() {
    // The caption font at the pixel height the point size gives on a 15-twips-per-pixel screen.
    QFont f = font();
    // Qt gives no positive point size for a font set in pixels, and 8.25 stands in for it. That
    // makes 8.25 * 20 / 15 = 11 pixels, and 9 points make 12. The widget's own font keeps its
    // points; only the copy in s_ is in pixels.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
    f.setPixelSize(std::max(1, int(roundHalfEven(points * 20.0 / 15.0))));
    s_.font = f;
}

void ucButtons_H::updatePicture() {
    s_.picture = picture_.image();
    // Without a picture the scaled copy and the size must go as well, or they would still describe
    // the former picture.
    if (picture_.isNull()) {
        s_.pictureCopy = QImage();
        s_.pictureWidth = s_.pictureHeight = 0;
        return;
    }
    s_.pictureIsIcon = picture_.type() == Picture::Icon ? 1 : 0;
    s_.pictureWidth = picture_.width();
    s_.pictureHeight = picture_.height();
}

// ---- redraw pipeline ---------------------------------------------------------------------

void ucButtons_H::layout(bool rebuild) {
    // The size is copied on each call because the layout works from s_ and not from the widget.
    // Callers pass true for rebuild when the picture or its size has changed.
    s_.width = width();
    s_.height = height();
    DrawnButtonLayout::layout(s_, rebuild);
}

// Shows a press by moving the whole button, and runs from inside the painter through the callback
// given in redraw. nudged_ pairs the two moves: repeated paints while pressed do not shift the
// button further, and the release moves it back once. True is returned only for the paint that
// makes the shift. Buttons in modes 1 and 2 do not move.
bool ucButtons_H::nudge() {
    if (s_.customClick == 0 || s_.mode > 0) return false;
    const QPoint offset = DrawnButtonShape::clickOffset(s_.customClick);
    if (s_.pressedLook() && !nudged_) {
        move(pos() + offset);
        nudged_ = true;
        // The last image moves with the window; the face is not painted anew.
        surface_ = buffer_.image().copy();
        update();
        return true;
    }
    if (nudged_ && !s_.pressedLook()) {
        move(pos() - offset);
        nudged_ = false;
    }
    return false;
}

// Draws on the shown copy, not on buffer_. The buffer thus keeps the face without this outline,
// and a fresh copy starts clean.
void ucButtons_H::outline(const QRegion& region, std::uint32_t colour) {
    DrawnButtonCanvas surface;
    surface.image() = surface_;
    surface.frameRegion(region, colour);
    surface_ = surface.image();
}

// Paints the face into buffer_, copies it to surface_ and adds the outline that some shapes need;
// paintEvent later puts surface_ on the screen. While delay_ is set nothing happens, which lets
// several changes end in one drawing.
void ucButtons_H::redraw() {
    if (delay_) return;
    s_.width = width();
    s_.height = height();
    if (buffer_.width() != s_.width || buffer_.height() != s_.height) buffer_.resize(s_.width, s_.height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) s_.screen = screen->geometry().size();
    s_.userMode = site().userMode();
    buffer_.beginPaint();
    DrawnButtonPainter painter(s_, buffer_, [this] { return nudge(); });
    const DrawnButtonPainter::Outcome out = painter.paint();
    // With result 0 the surface stays as it is, including the copy nudge may just have put there.
    if (out.result == 0) return;
    surface_ = buffer_.image().copy();
    // Shapes 4 to 6 get an outline in style 2 while not pressed, along the first inset; in other
    // cases only shape 6 gets one, along the window's edge. Shapes 7 and 8 get theirs from
    // hovering or from the default look.
    if (out.result > 1 && s_.buttonShape >= 4) {
        const bool pressed = s_.pressedLook();
        const std::uint32_t outlineColour = std::uint32_t(out.outline) & 0xFFFFFF;
        if (s_.buttonShape <= 6) {
            if (s_.buttonStyle == 2 && !pressed) outline(s_.regionInset1, outlineColour);
            else if (s_.buttonShape == 6) outline(s_.windowRegion, outlineColour);
        } else if (s_.hovering && !pressed) {
            const std::uint32_t colour = s_.buttonStyle == 2 ? outlineColour : s_.hoverFaceColor;
            // Outside style 2 a hover colour equal to the back colour would show no edge, so that
            // outline is left out.
            if (s_.buttonStyle == 2 || colour != s_.rgb(s_.backColor)) outline(s_.windowRegion, colour);
        } else if (s_.has(DrawnButtonState::DefaultLook)) {
            const std::uint32_t colour = (s_.value && s_.buttonStyle != 2)
                                             ? DrawnButtonColors::shift(s_.shadowColor, -32)
                                             : outlineColour;
            // Shape 8 carries the default outline on the second inset, shape 7 on the first. A
            // button that is switched on, outside style 2, uses the shadow colour shifted by -32
            // instead of the painter's colour.
            outline(s_.buttonShape == 8 ? s_.regionInset2 : s_.regionInset1, colour);
        }
    }
    systemRepaintPaid();
    ++drawCount_;
    update();
}

// Fits the widget to the size its shape asks for, then builds the region and uses it as the
// window's mask. A required size of zero or less is ignored.
void ucButtons_H::buildRegion() {
    s_.width = width();
    s_.height = height();
    const QSize need = DrawnButtonShape::requiredSize(s_);
    if (need != size() && need.width() > 0 && need.height() > 0) {
        // The resize this causes only replaces the buffer; nothing is drawn meanwhile.
        const bool kept = delay_;
        delay_ = true;
        resize(need);
        // Read back because Qt keeps a widget within its minimum and maximum size, so the result
        // can differ from the request. The buffer is resized here too, as Qt holds back the resize
        // event of a hidden widget until it is shown.
        s_.width = width();
        s_.height = height();
        buffer_.resize(s_.width, s_.height);
        delay_ = kept;
    }
    const QRegion old = s_.windowRegion;
    DrawnButtonShape::build(s_);
    if (!s_.windowRegion.isEmpty()) setMask(s_.windowRegion);
    else if (old.isEmpty()) clearMask();
}

// The region comes before the layout because building it can change the button's size. While
// drawing is delayed only the buffer follows the new size.
void ucButtons_H::resizeHandling() {
    s_.width = width();
    s_.height = height();
    buffer_.resize(s_.width, s_.height);
    if (delay_) return;
    buildRegion();
    layout(false);
    redraw();
}

// Ends a delay as well as drawing, so later changes show at once again.
void ucButtons_H::Refresh() {
    delay_ = false;
    redraw();
}

// Reading the property raises an error; the false is there to give the getter a value.
bool ucButtons_H::DelayDrawingWriteOnly() {
    raiseError(kWriteOnly, QStringLiteral("Property is write-only"));
    return false;
}

// Switching the delay off draws straight away, so code that changes several things can set delay_
// and finish here with a single drawing.
void ucButtons_H::setDelayDrawing(bool v) {
    delay_ = v;
    if (!v) Refresh();
}

// Speaks up in design mode only. At run time a setter that refuses a value therefore does so
// silently. An empty title is replaced by the application's display name.
void ucButtons_H::designerMessage(const QString& text, const QString& title) {
    if (site().userMode()) return;
    site().messageBox(text, title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, kInformation);
}

// ---- properties --------------------------------------------------------------------------

void ucButtons_H::setButtonStyle(int v) {
    if (v < 0 || v > 7) return;
    const int old = s_.buttonStyle;
    s_.buttonStyle = v;
    // For shapes 0 to 3 the region is built anew at each style change, for 4 to 6 only when style
    // 5 is entered or left, and for 7 and 8 not at all.
    if (s_.buttonShape < 4 || (s_.buttonShape < 7 && (old == 5 || v == 5))) buildRegion();
    layout();
    updateColors();
    redraw();
    propertyChanged(QStringLiteral("BackStyle"));
}

// Going back to mode 0 switches the value off first, as a command button has no on state.
// optionToggle gets -1 when mode 2 is left and 1 when it is entered; setting mode 2 again calls it
// with neither, so the button does not join twice.
void ucButtons_H::setMode(int v) {
    if (v < 0 || v > 2) return;
    const int old = s_.mode;
    if (v == 0 && old >= 1) setValue(false);
    if (old == 2 && v < 2) optionToggle(-1);
    if (v == 2 && old < 2) optionToggle(1);
    s_.mode = v;
    redraw();
    propertyChanged(QStringLiteral("Mode"));
}

// Releases the old shortcut before grabbing the new one, so the button holds one access key at
// most. An empty key just releases.
void ucButtons_H::applyAccessKey() {
    if (shortcutId_ != 0) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    if (!accessKey_.isEmpty())
        shortcutId_ = grabShortcut(QKeySequence(QStringLiteral("Alt+") + accessKey_.toUpper()));
}

void ucButtons_H::setCaption(const QString& v) {
    // The character after the last ampersand becomes the access key: "&Save" gives Alt+S. With the
    // ampersand at the very end the key is empty and the shortcut is dropped.
    const int amp = v.lastIndexOf(QLatin1Char('&'));
    if (amp >= 0) {
        accessKey_ = amp + 1 < v.size() ? v.mid(amp + 1, 1) : QString();
        applyAccessKey();
    }
    s_.caption = v;
    layout();
    redraw();
    propertyChanged(QStringLiteral("Caption"));
}

void ucButtons_H::setCaptionAlign(int v) {
    if (v < 0 || v > 2) return;
    // Alignments 0 and 1 are refused while a picture is aligned at 4 or 5. Alignment 2 passes, and
    // setPictureAlign relies on that when it moves the caption itself.
    if ((v == 0 || v == 1) && s_.pictureAlign >= 4 && s_.hasPicture()) {
        designerMessage(QStringLiteral("When button images are aligned top/bottom center, \n"
                                       "button captions can only be center aligned"));
        return;
    }
    s_.captionAlign = v;
    layout();
    redraw();
    propertyChanged(QStringLiteral("CapAlign"));
}

void ucButtons_H::setCaptionStyle(int v) {
    if (v < 0 || v > 2) return;
    s_.captionStyle = v;
    propertyChanged(QStringLiteral("CapStyle"));
    if (!s_.caption.isEmpty()) {
        layout();
        redraw();
    }
}

// The value is stored for every shape; the message informs the designer and does not undo the
// setting.
void ucButtons_H::setCustomClick(int v) {
    if (v < 0 || v > 8) return;
    s_.customClick = v;
    propertyChanged(QStringLiteral("CustomClick"));
    if (v >= 1 && s_.buttonShape < 7)
        designerMessage(QStringLiteral("This property has no effect unless the Button Shape is a custom shape."));
}

void ucButtons_H::setButtonShape(int v) {
    if (v < 0 || v > 8) return;
    // Shapes 7 and 8 are refused without a bitmap picture, and the button then keeps its present
    // shape.
    if (v >= 7) {
        if (picture_.isNull() || picture_.type() == Picture::Icon) {
            designerMessage(QStringLiteral("The Picture Property must be assigned first and must be a bitmap or JPEG."));
            return;
        }
        if (s_.picturePixels != 48) {
            // Size step 4 means (4 + 2) * 8 = 48 pixels. This has to happen before the new shape
            // is stored, since setPictureSize refuses to act from shape 7 on. The delay keeps the
            // step from being drawn on its own.
            delay_ = true;
            setPictureSize(4);
            delay_ = false;
        }
    }
    s_.buttonShape = v;
    s_.captionAlign = 2;
    resizeHandling();
    setDelayDrawing(false);
    propertyChanged(QStringLiteral("Shape"));
}

// Up to shape 6 a new picture needs a layout with rebuild and a drawing. From shape 7 on the size
// and region are worked out again by resizeHandling. There an icon or no picture at all sends the
// button back to shape 0, with a message just for the icon.
void ucButtons_H::setPicture(const QVariant& v) {
    picture_ = Picture::fromVariant(v);
    if (s_.picturePixels == 0) s_.picturePixels = 16;
    updatePicture();
    if (s_.buttonShape < 7) {
        layout(true);
        redraw();
    } else {
        if (picture_.isNull() || picture_.type() == Picture::Icon) {
            if (!picture_.isNull())
                designerMessage(QStringLiteral("Icons cannot be used for custom buttons. Only use bitmaps or JPEGs.\n"
                                               "Button was changed to Rectangular shaped."));
            s_.buttonShape = 0;
        }
        resizeHandling();
    }
    propertyChanged(QStringLiteral("Image"));
}

void ucButtons_H::setPictureAlign(int v) {
    if (v < 0 || v > 5) return;
    s_.pictureAlign = v;
    if (v >= 4) setCaptionAlign(2);
    layout();
    redraw();
    propertyChanged(QStringLiteral("ImgAlign"));
}

// Stops when nothing changes, so the host gets no needless notice. A style 3 command button with
// shape 0 to 3 also gets its region built anew; the delay around that lets setDelayDrawing draw
// the result once.
void ucButtons_H::setEnabledProperty(bool v) {
    if (v == s_.enabled) return;
    s_.enabled = v;
    QWidget::setEnabled(v);
    if (s_.buttonStyle == 3 && s_.mode == 0 && s_.buttonShape < 4) {
        delay_ = true;
        buildRegion();
        layout();
        setDelayDrawing(false);
    } else {
        redraw();
    }
    propertyChanged(QStringLiteral("Enabled"));
}

void ucButtons_H::setShowFocusRect(bool v) {
    s_.showFocusRect = v;
    if (s_.has(DrawnButtonState::DefaultLook)) {
        if (!site().userMode()) {
            designerMessage(QStringLiteral("The focus rectangle may appear on default buttons ONLY while in design mode, \n"
                                           "but will not appear when the form is running."));
        } else {
            s_.set(DrawnButtonState::DefaultLook, false);
            redraw();
        }
    } else {
        redraw();
    }
    propertyChanged(QStringLiteral("Focus"));
}

// Switching on is refused in mode 0, while switching off passes in any mode. In mode 2 the value
// is stored before optionToggle is called with 0.
void ucButtons_H::setValue(bool v) {
    if (v && s_.mode == 0) {
        designerMessage(QStringLiteral("This property is not applicable for command button modes."));
        return;
    }
    s_.value = v;
    if (v && s_.mode == 2) optionToggle(0);
    redraw();
    propertyChanged(QStringLiteral("Value"));
}

// The reverse of setPictureSize: 32 pixels give 32 / 8 - 2 = 2. A size not yet set counts as 16
// pixels, which is step 0.
int ucButtons_H::PictureSize() const {
    const int pixels = s_.picturePixels == 0 ? 16 : s_.picturePixels;
    return pixels / 8 - 2;
}

void ucButtons_H::setPictureSize(int v) {
    if (v < 0 || v > 4) return;
    if (s_.buttonShape >= 7) {
        designerMessage(QStringLiteral("The picture size cannot be changed for Shaped buttons"));
        return;
    }
    // Steps 0 to 4 stand for 16, 24, 32, 40 and 48 pixels.
    s_.picturePixels = (v + 2) * 8;
    layout(true);
    redraw();
    propertyChanged(QStringLiteral("ImgSize"));
}

// A value of 99 uses the stored icon, with the hot spot at its centre because none is given to
// QCursor. Zero drops the button's own cursor, so the parent's shows.
void ucButtons_H::setMousePointer(int v) {
    mousePointer_ = short(v);
    if (mousePointer_ == 99 && !mouseIcon_.isNull())
        setCursor(QCursor(QPixmap::fromImage(mouseIcon_.image())));
    else if (mousePointer_ == 0)
        unsetCursor();
    else
        setCursor(cursorShape(mousePointer_));
    propertyChanged(QStringLiteral("mPointer"));
}

void ucButtons_H::setMouseIcon(const QVariant& v) {
    const Picture icon = Picture::fromVariant(v);
    if (!icon.isNull() && icon.type() != Picture::Icon) {
        // Only icons and cursors can be pointers.
        designerMessage(QStringLiteral("Invalid picture"), QStringLiteral("Select .ico Or .cur Files Only"));
        return;
    }
    // An empty icon is stored without touching the pointer setting; a real one switches the
    // pointer to 99 so that it shows at once.
    mouseIcon_ = icon;
    if (!icon.isNull()) {
        setMousePointer(99);
        propertyChanged(QStringLiteral("mIcon"));
    }
}

void ucButtons_H::setFontProperty(const QFont& f) {
    // setFont has to come first, since updateFont derives the pixel font from the widget's font.
    setFont(f);
    updateFont();
    layout();
    redraw();
    propertyChanged(QStringLiteral("Font"));
}

// Adds 2 for bold, 4 for italic and 8 for underline, so a bold, underlined font gives 10.
// setFontStyle reads the same bits and clears each style whose bit is missing.
int ucButtons_H::FontStyle() const {
    const QFont f = font();
    return 2 * int(f.bold()) + 4 * int(f.italic()) + 8 * int(f.underline());
}

void ucButtons_H::setFontStyle(int bits) {
    QFont f = font();
    f.setBold((bits & 2) != 0);
    f.setItalic((bits & 4) != 0);
    f.setUnderline((bits & 8) != 0);
    setFont(f);
    updateFont();
    layout();
    propertyChanged(QStringLiteral("Font"));
    redraw();
}

void ucButtons_H::setForeColor(uint v) {
    if (v == s_.foreColor) return;
    s_.foreColor = v;
    // The hover text colour follows while it is not locked. foreColor is already stored by then,
    // so setHoverForeColor sees equal colours and sets no lock.
    if (s_.hoverColorLocks == 0 || s_.hoverColorLocks == 1) setHoverForeColor(v);
    delay_ = false;
    redraw();
    propertyChanged(QStringLiteral("cFore"));
}

void ucButtons_H::setBackColor(uint v) {
    s_.backColor = v;
    if (s_.hoverColorLocks == 0 || s_.hoverColorLocks == 2)
        setHoverBackColor(s_.gradientMode != 0 ? s_.gradientColor : v);
    updateColors();
    redraw();
    propertyChanged(QStringLiteral("cBack"));
}

void ucButtons_H::setGradientColor(uint v) {
    if ((s_.hoverColorLocks & 1) == 0 && s_.gradientMode > 0) s_.hoverBackColor = v;
    s_.gradientColor = v;
    updateColors();
    // Without a gradient the colour is stored but does not show, so no drawing is needed.
    if (s_.gradientMode != 0) redraw();
    propertyChanged(QStringLiteral("cGradient"));
}

void ucButtons_H::setGradientMode(int v) {
    if (v < 0 || v > 4) return;
    s_.gradientMode = v;
    // With bit 1 clear the hover back colour follows the face: the plain back colour without a
    // gradient, the gradient colour with one.
    if ((s_.hoverColorLocks & 1) == 0) {
        s_.hoverBackColor = v == 0 ? s_.backColor : s_.gradientColor;
        updateColors();
    }
    redraw();
    propertyChanged(QStringLiteral("Gradient"));
}

// Acts on true and in design mode alone. Clearing the hover locks comes after the other colours
// because setHoverColorLocks copies the back and text colours to the hover colours.
void ucButtons_H::setResetDefaultColors(bool v) {
    if (!v || site().userMode()) return;
    delay_ = true;
    s_.backColor = kButtonFace;
    setForeColor(kButtonText);
    setGradientColor(kButtonFace);
    setGradientMode(0);
    setHoverColorLocks(0);
    updateColors();
    setDelayDrawing(false);
    propertyChanged(QStringLiteral("cGradient"));
    propertyChanged(QStringLiteral("cBack"));
}

// Lock 0 lets both hover colours follow the normal ones, 1 holds the hover back colour, 2 the
// hover text colour and 3 both. A colour that is not held is brought into line here at once.
void ucButtons_H::setHoverColorLocks(int v) {
    s_.hoverColorLocks = v;
    if (v == 0 || v == 2) {
        s_.hoverBackColor = s_.gradientMode != 0 ? s_.gradientColor : s_.backColor;
        propertyChanged(QStringLiteral("cBHover"));
    }
    if (v == 0 || v == 1) {
        s_.hoverForeColor = s_.foreColor;
        propertyChanged(QStringLiteral("cFHover"));
    }
    updateColors();
    propertyChanged(QStringLiteral("LockHover"));
}

void ucButtons_H::setHoverForeColor(uint v) {
    if (v == s_.hoverForeColor) return;
    s_.hoverForeColor = v;
    propertyChanged(QStringLiteral("cFHover"));
    // Choosing a hover text colour that differs from the normal one locks it: 0 becomes 2, and 1
    // becomes 3. A later change of the text colour then leaves it alone.
    if (v != s_.foreColor) {
        if (s_.hoverColorLocks == 0) s_.hoverColorLocks = 2;
        else if (s_.hoverColorLocks == 1) s_.hoverColorLocks = 3;
        propertyChanged(QStringLiteral("cFHover"));
    }
}

void ucButtons_H::setHoverBackColor(uint v) {
    if (v == s_.hoverBackColor) return;
    s_.hoverBackColor = v;
    // The counterpart for the back colour: a differing colour turns lock 0 into 1, and 2 into 3.
    if (v != s_.backColor) {
        if (s_.hoverColorLocks == 0) s_.hoverColorLocks = 1;
        else if (s_.hoverColorLocks == 2) s_.hoverColorLocks = 3;
    }
    updateColors();
    propertyChanged(QStringLiteral("cBHover"));
}

// ---- lifecycle ---------------------------------------------------------------------------

void ucButtons_H::initProperties() {
    // Prepares a new button from its site, while readProperties restores a stored one. Most values
    // go straight into s_, so the host is told of them in the loop near the end.
    container_ = parentWidget();
    s_.caption = site().displayName();
    s_.captionAlign = 2;
    s_.showFocusRect = true;
    s_.hoverForeColor = kButtonText;
    s_.hoverBackColor = kButtonFace;
    // On an MDI window the button keeps its own design font; elsewhere it takes its parent's.
    if (site().parentIsMdi()) {
        QFont design(QStringLiteral("Times New Roman"));
        design.setStyleHint(QFont::Serif);
        design.setPointSize(9);
        setFont(design);
    } else {
        setFont(site().ambientFont());
    }
    updateFont();
    s_.ambientBackRGB = translateColor(site().ambientBackColor());
    s_.backColor = kButtonFace;
    updateColors();
    // The caption is already in s_; the setter is called to pick up its access key and to lay it
    // out with the font and colours set above.
    setCaption(s_.caption);
    for (const char* key : {"CapAlign", "Focus", "cFHover", "cBHover", "Font"})
        propertyChanged(QString::fromLatin1(key));
    resizeHandling();
}

namespace {
// The hover back colour was written "cBhover" and read "cBHover"; the bag compares keys
// without regard to case, so either spelling is read.
const char* const kHoverBackKey = "cBhover";
}  // namespace

// Restores the state straight into s_, past the checks and notices of most setters. The delay
// holds back drawing by the few setters used here, and resizeHandling at the end builds the
// region, the layout and the face once.
void ucButtons_H::readProperties(const PropertyBag& bag) {
    container_ = parentWidget();
    s_.ambientBackRGB = translateColor(site().ambientBackColor());
    delay_ = true;
    const QString caption = bag.readString(QStringLiteral("Caption"), QString());
    s_.captionAlign = bag.readInt(QStringLiteral("CapAlign"), 2);
    s_.buttonStyle = bag.readInt(QStringLiteral("BackStyle"), 0);
    s_.buttonShape = bag.readInt(QStringLiteral("Shape"), 0);
    s_.gradientMode = bag.readInt(QStringLiteral("Gradient"), 0);
    s_.gradientColor = bag.readColor(QStringLiteral("cGradient"), kButtonFace);
    s_.foreColor = bag.readColor(QStringLiteral("cFore"), kButtonText);
    setFont(bag.readFont(QStringLiteral("Font"), font()));
    updateFont();
    s_.showFocusRect = bag.readBool(QStringLiteral("Focus"), true);
    s_.mode = bag.readInt(QStringLiteral("Mode"), 0);
    s_.value = bag.readBool(QStringLiteral("Value"), false);
    s_.customClick = bag.readInt(QStringLiteral("CustomClick"), 0);
    picture_ = Picture::fromVariant(bag.readPicture(QStringLiteral("Image")));
    s_.picturePixels = bag.readInt(QStringLiteral("ImgSize"), 16);
    s_.pictureAlign = bag.readInt(QStringLiteral("ImgAlign"), 0);
    s_.hoverForeColor = bag.readColor(QStringLiteral("cFHover"), kButtonText);
    s_.enabled = bag.readBool(QStringLiteral("Enabled"), true);
    QWidget::setEnabled(s_.enabled);
    s_.backColor = bag.readColor(QStringLiteral("cBack"), site().ambientBackColor());
    // Falls back to the back colour, which therefore has to be read first.
    s_.hoverBackColor = bag.readColor(QString::fromLatin1(kHoverBackKey), s_.backColor);
    s_.hoverColorLocks = bag.readInt(QStringLiteral("LockHover"), 0);
    s_.captionStyle = bag.readInt(QStringLiteral("CapStyle"), 0);
    const QVariant icon = bag.readPicture(QStringLiteral("mIcon"));
    // The icon comes before the pointer value: setMouseIcon sets the pointer to 99, and the stored
    // value then has the last word. If that is 99, the icon is already there.
    if (icon.isValid()) setMouseIcon(icon);
    setMousePointer(bag.readInt(QStringLiteral("mPointer"), 0));

    updatePicture();
    updateColors();
    // Runs after the font, picture and colours are in place because it lays the button out, and
    // finds the access key again.
    setCaption(caption);
    // A stored option button joins its group here, since its mode was read into the field without
    // setMode.
    if (s_.mode == 2) optionToggle(1);
    delay_ = false;
    resizeHandling();
}

// Where a default is passed, it matches the one readProperties falls back to. Change them in
// pairs, or a value may come back different.
void ucButtons_H::writeProperties(PropertyBag& bag) const {
    bag.write(QStringLiteral("Caption"), s_.caption, QString());
    bag.write(QStringLiteral("CapAlign"), s_.captionAlign, 2);
    bag.write(QStringLiteral("BackStyle"), s_.buttonStyle, 0);
    bag.write(QStringLiteral("Shape"), s_.buttonShape, 0);
    bag.write(QStringLiteral("Font"), font());
    // Widening to 64 bits keeps an unsigned colour with its top bit set from turning negative.
    bag.write(QStringLiteral("cFore"), qint64(s_.foreColor), qint64(kButtonText));
    bag.write(QStringLiteral("cFHover"), qint64(s_.hoverForeColor), qint64(kButtonText));
    bag.write(QString::fromLatin1(kHoverBackKey), qint64(s_.hoverBackColor), qint64(s_.backColor));
    bag.write(QStringLiteral("Focus"), s_.showFocusRect, true);
    bag.write(QStringLiteral("LockHover"), s_.hoverColorLocks, 0);
    bag.write(QStringLiteral("cGradient"), qint64(s_.gradientColor), qint64(kButtonFace));
    bag.write(QStringLiteral("Gradient"), s_.gradientMode, 0);
    bag.write(QStringLiteral("CapStyle"), s_.captionStyle, 0);
    bag.write(QStringLiteral("Mode"), s_.mode);
    bag.write(QStringLiteral("Value"), s_.value);
    bag.write(QStringLiteral("CustomClick"), s_.customClick, 0);
    bag.write(QStringLiteral("ImgAlign"), s_.pictureAlign, 0);
    bag.write(QStringLiteral("Image"), picture_.toVariant(), QVariant());
    bag.write(QStringLiteral("ImgSize"), s_.picturePixels, 16);
    bag.write(QStringLiteral("Enabled"), s_.enabled, true);
    // Written without a default because readProperties falls back to the ambient back colour,
    // which can differ from one parent to another.
    bag.write(QStringLiteral("cBack"), qint64(s_.backColor));
    bag.write(QStringLiteral("mPointer"), mousePointer_, 0);
    bag.write(QStringLiteral("mIcon"), mouseIcon_.toVariant(), QVariant());
}

void ucButtons_H::ambientChanged(const QString& name) {
    if (name.compare(QLatin1String("DisplayAsCancel"), Qt::CaseInsensitive) == 0) {
        updateDefaultKeys();
        return;
    }
    if (name.compare(QLatin1String("DisplayAsDefault"), Qt::CaseInsensitive) == 0) {
        updateDefaultKeys();
        // In design mode the default look ignores the focus rectangle setting; at run time it
        // needs both the site's word and that setting.
        s_.set(DrawnButtonState::DefaultLook,
               site().displayAsDefault() && (s_.showFocusRect || !site().userMode()));
        // A shaped button in design mode shows its default state by the hover look. The flag is
        // set for this one drawing and cleared afterwards, so the button is not left hovering.
        if (!site().userMode() && s_.buttonShape >= 7) {
            s_.hovering = s_.has(DrawnButtonState::DefaultLook);
            redraw();
            s_.hovering = false;
        } else {
            redraw();
        }
    } else if (name.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0) {
        s_.ambientBackRGB = translateColor(site().ambientBackColor());
        // Other buttons are not drawn again; for them only the cached colour changes.
        if (s_.buttonShape >= 4 || s_.buttonStyle == 5) redraw();
    }
}

// Leaves the option group and lets go of the regions, the picture copy and the shortcuts. Each id
// is set to zero after its release, so a second call does not release it again.
void ucButtons_H::terminate() {
    s_.hovering = false;
    if (s_.mode == 2) optionToggle(-1);
    s_.regionInset1 = s_.regionInset2 = QRegion();
    s_.pictureCopy = QImage();
    for (int* id : {&shortcutId_, &returnKeyId_, &enterKeyId_, &escapeKeyId_}) {
        if (*id != 0) releaseShortcut(*id);
        *id = 0;
    }
}

void ucButtons_H::showEvent(QShowEvent* e) {
    Control::showEvent(e);
    // Shown, also with its window restored: the face is drawn anew now, as the system may not
    // paint the button then, and a host's drawing after the show stays.
    askSystemRepaint();
    if (site().userMode() && site().displayAsDefault() && s_.showFocusRect)
        s_.set(DrawnButtonState::DefaultLook, true);
    // A delay still set from before the show would make redraw return without drawing.
    delay_ = false;
    redraw();
}

void ucButtons_H::paintEvent(QPaintEvent*) {
    // A paint shows what a delayed run of changes left undrawn, and pays a repaint the system
    // asked for that could not be drawn then, over whatever a host drew into its surface.
    const bool delayed = delay_;
    delay_ = false;
    // Drawing is repeated only if something is pending or the size no longer fits. Otherwise the
    // stored surface is put on the screen again, which keeps what was drawn into it.
    if (delayed || systemRepaintOwed() || surface_.size() != size()) redraw();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), surface_);
}

void ucButtons_H::resizeEvent(QResizeEvent*) {
    askSystemRepaint();
    resizeHandling();
}

}  // namespace sv
