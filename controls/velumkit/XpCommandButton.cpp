/*
 * Draws a push button into an off-screen image and turns mouse, keyboard and shortcut input into
 * button signals. State changes go through redraw, which picks the disabled, down or up look, runs
 * the painter for the button type over surface_ and schedules paintEvent to copy that image to the
 * screen. A typical property setter stores its value, rebuilds the derived palette_ or geometry_,
 * redraws and then reports the change. Palette and layout must be current before a redraw, because
 * redraw uses them as it finds them. Clicks by mouse, access key or Enter meet in surfaceClick,
 * while the space bar has its own path in keyReleaseEvent.
 */
#include "controls/velumkit/XpCommandButton.h"

#include "controls/host/GdiCanvas.h"
#include "controls/host/InputCodes.h"
#include "controls/host/Rounding.h"
#include "controls/host/Twips.h"
#include "controls/velumkit/AccessKey.h"
#include "controls/velumkit/ButtonFaceTable.h"
#include "controls/velumkit/GlyphArt.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace sv::velumkit {

namespace {
// Grey that fills a surface before a face is painted on it; redraw also clears to it, so no pixels
// of an earlier face remain.
constexpr std::uint32_t kClearedSurface = 0xC0C0C0;
// Error number raised along with the "Invalid property value" text by setters that refuse an
// out-of-range number and keep the old value.
constexpr int kInvalidPropertyValue = 380;
// The button type whose face needs the parent's pixels, so showing, refreshing or switching to it
// captures the background first.
constexpr int kTransparent = 11;
}  // namespace

// Rounds the screen's ratio to the nearest whole number, never below 1: 1.25 gives int(1.75) = 1,
// and 1.5 gives int(2.0) = 2.
int XpCommandButton::surfaceScale() const {
    // Whole device pixels per logical pixel, so the face keeps its pixel rules on a
    // high-density screen while its text and curves are drawn at full density.
    return std::max(1, int(devicePixelRatioF() + 0.5));
}

// Takes a size in logical pixels: 100 by 30 at scale 2 allocates 200 by 60 device pixels. A zero
// width or height is raised to 1, so the image is not null even for a collapsed button.
QImage XpCommandButton::newSurface(int w, int h) const {
    const int scale = surfaceScale();
    QImage image(std::max(1, w) * scale, std::max(1, h) * scale, QImage::Format_RGB32);
    // With the ratio set, painters on this image work in logical coordinates and paintEvent can
    // draw it at its logical size.
    image.setDevicePixelRatio(scale);
    image.fill(SystemColors::toQColor(kClearedSurface));
    return image;
}

XpCommandButton::XpCommandButton(QWidget* parent) : MouseControl(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the hover branch of
    // mouseMoveEvent needs moves with none held.
    setMouseTracking(true);
    // Tells Qt not to erase the widget before painting, so paintEvent has to cover the whole area;
    // the surface has no alpha channel and does so.
    setAttribute(Qt::WA_OpaquePaintEvent);
    refreshEnabled_ = true;
}

// ---- lifecycle ---------------------------------------------------------------------------

void XpCommandButton::initProperties() {
    // Sets up a button that has no stored properties. The font is set before computeLayout because
    // the caption is measured with it.
    colorScheme_ = 1;
    enabled_ = true;
    showFocusRect_ = true;
    useMaskColor_ = true;
    icoSemaforo_ = 0;
    caption_ = site().displayName();
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    buttonType_ = 3;
    setColors();
    backColor_ = backOver_ = 0xFFFFFF;
    // Taken from the palette that setColors has just built, so this line has to stay after that
    // call.
    foreColor_ = palette_.text;
    foreOver_ = 0xFF0000;
    maskColor_ = 0xC0C0C0;
    computeLayout();
    handFlag_ = true;
    imageIndex_ = 0;
    redrawUp();
}

void XpCommandButton::readProperties(const PropertyBag& bag) {
    // Loads stored values, with a default for each missing key. These defaults are not the ones of
    // a new button: a bag without BTYPE gives type 2, while initProperties uses 3. Nothing is
    // drawn here; the face appears with the next show, resize or property change.
    const SystemColors& sys = site().systemColors();
    buttonType_ = bag.readInt("BTYPE", 2);
    caption_ = bag.readString("TX");
    enabled_ = bag.readBool("ENAB", true);
    setFont(bag.readFont("FONT", font()));
    colorScheme_ = bag.readInt("COLTYPE", 1);
    showFocusRect_ = bag.readBool("FOCUSR", true);
    backColor_ = bag.readColor("BCOL", sys.rgb(SystemColors::ButtonFace));
    // Falls back to the BackColor read just above, so the order of the two reads matters. FCOLO
    // depends on FCOL in the same way.
    backOver_ = bag.readColor("BCOLO", backColor_);
    foreColor_ = bag.readColor("FCOL", sys.rgb(SystemColors::ButtonText));
    foreOver_ = bag.readColor("FCOLO", foreColor_);
    maskColor_ = bag.readColor("MCOL", 0xC0C0C0);
    mousePointer_ = bag.readInt("MPTR", 0);
    mouseIcon_ = Picture::fromVariant(bag.readPicture("MICON"));
    pictureNormal_ = Picture::fromVariant(bag.readPicture("PICN"));
    pictureOver_ = Picture::fromVariant(bag.readPicture("PICH"));
    useMaskColor_ = bag.readBool("UMCOL", true);
    softBevel_ = bag.readBool("SOFT", false);
    picturePosition_ = bag.readInt("PICPOS", 0);
    useGreyscale_ = bag.readBool("NGREY", false);
    specialEffect_ = bag.readInt("FX", 0);
    checkBoxStyle_ = bag.readBool("CHECK", false);
    value_ = bag.readBool("VALUE", false);
    icoSemaforo_ = bag.readInt("ICOSEM", 0);
    // A bad stored number becomes 0 without an error, unlike in setIcoSemaforo. The light itself
    // is not redrawn from this number; its picture comes back through PICN.
    if (icoSemaforo_ < 0 || icoSemaforo_ > 3) icoSemaforo_ = 0;
    handFlag_ = false;
    QWidget::setEnabled(enabled_);
    // The picture size has to be known before computeLayout, which places the caption and picture
    // from geometry_.
    measurePicture();
    computeLayout();
    setAccessKey();
    imageIndex_ = bag.readInt("ImageIndex", 0);
}

void XpCommandButton::writeProperties(PropertyBag& bag) const {
    // Keys and value types pair with those in readProperties. Renaming a key on one side alone
    // makes the next load fall back to the default for that value.
    bag.write("BTYPE", buttonType_);
    bag.write("TX", caption_);
    bag.write("ENAB", enabled_);
    bag.write("FONT", font());
    bag.write("COLTYPE", colorScheme_);
    bag.write("FOCUSR", showFocusRect_);
    bag.write("BCOL", backColor_);
    bag.write("BCOLO", backOver_);
    bag.write("FCOL", foreColor_);
    bag.write("FCOLO", foreOver_);
    bag.write("MCOL", maskColor_);
    bag.write("MPTR", mousePointer_);
    bag.write("MICON", mouseIcon_.toVariant());
    bag.write("PICN", pictureNormal_.toVariant());
    bag.write("PICH", pictureOver_.toVariant());
    bag.write("UMCOL", useMaskColor_);
    bag.write("SOFT", softBevel_);
    bag.write("PICPOS", picturePosition_);
    bag.write("NGREY", useGreyscale_);
    bag.write("FX", specialEffect_);
    bag.write("HAND", handFlag_);
    bag.write("CHECK", checkBoxStyle_);
    bag.write("VALUE", value_);
    bag.write("ICOSEM", icoSemaforo_);
    bag.write("ImageIndex", imageIndex_, 0);
}

void XpCommandButton::ambientChanged(const QString& name) {
    // Done ahead of the Custom test below, since the Enter shortcuts must follow the default state
    // in every colour scheme.
    if (name.compare(QLatin1String("DisplayAsDefault"), Qt::CaseInsensitive) == 0) updateDefaultKeys();
    if (colorScheme_ == ButtonColors::Custom) return;
    setColors();
    redrawLast();
}

void XpCommandButton::terminate() {
    // Turns drawing off first, so a late redraw request returns early and does not touch the
    // released background.
    refreshEnabled_ = false;
    clearMask();
    background_ = QImage();
}

// A new site may already treat the button as the default one, so the Enter shortcuts are brought
// into line at once.
void XpCommandButton::siteChanged() { updateDefaultKeys(); }

void XpCommandButton::showEvent(QShowEvent* event) {
    Control::showEvent(event);
    // The capture comes before redrawUp because the face is handed background_ while it is
    // painted.
    if (buttonType_ == kTransparent) captureBackground();
    // Showing the button switches drawing back on, even if DisableRefresh had turned it off.
    refreshEnabled_ = true;
    setColors();
    redrawUp();
}

void XpCommandButton::hideEvent(QHideEvent* event) {
    // Hiding only a parent leaves isHidden false for the button, and a minimised window sends a
    // spontaneous event; in both cases drawing stays on.
    Control::hideEvent(event);
    // Only a hide of the button itself stops drawing; a hidden window keeps its buttons' faces.
    if (!event->spontaneous() && isHidden()) refreshEnabled_ = false;
}

// ---- palette, layout, drawing ------------------------------------------------------------

void XpCommandButton::setColors() {
    // Rebuilds palette_ from the current fields. Call it after changing a field copied into the
    // inputs below, or redraw keeps painting with the old colours.
    ButtonColors::Inputs in;
    in.scheme = colorScheme_;
    in.buttonType = buttonType_;
    in.softBevel = softBevel_;
    in.backColor = backColor_;
    in.foreColor = foreColor_;
    in.foreOver = foreOver_;
    in.maskColor = maskColor_;
    // The parent's window colours are looked up only for this scheme; a button without a parent
    // uses its own palette instead.
    if (colorScheme_ == ButtonColors::UseContainer) {
        const QWidget* parent = parentWidget();
        const QPalette pal = parent ? parent->palette() : QWidget::palette();
        in.containerBack = SystemColors::fromQColor(pal.color(QPalette::Window));
        in.containerText = SystemColors::fromQColor(pal.color(QPalette::WindowText));
    }
    palette_ = ButtonColors::palette(in, site().systemColors());
}

void XpCommandButton::measurePicture() {
    if (pictureNormal_.isNull()) {
        geometry_.picWidth = geometry_.picHeight = 0;
        return;
    }
    // Himetric units are hundredths of a millimetre, 2540 to the inch, so they must be converted
    // before use in the pixel layout. The size comes from the normal picture alone.
    geometry_.picWidth = Twips::pixelsFromHimetric(pictureNormal_.himetricWidth());
    geometry_.picHeight = Twips::pixelsFromHimetric(pictureNormal_.himetricHeight());
}

ButtonGeometry XpCommandButton::layoutFor(const QFont& f) const {
    // Works on a copy, so a painter can ask for the layout in another font without disturbing
    // geometry_. The copy carries over the picture size and focus rectangle set elsewhere.
    ButtonGeometry g = geometry_;
    g.width = width();
    g.height = height();
    const QString& text = caption_;
    ButtonLayout::computeLayout(g, picturePosition_, caption_, !pictureNormal_.isNull() || !pictureOver_.isNull(),
                                [&f, &text](const GdiRect& r) {
                                    // Measures the caption wrapped within the offered rectangle
                                    // and keeps the top left corner: with left 4 and a measured
                                    // width of 50, the result ends at 54.
                                    const QRect m = GdiCanvas::measureText(
                                        f, QRect(r.left, r.top, r.width(), r.height()), text,
                                        GdiCanvas::WordWrap | GdiCanvas::Mnemonic);
                                    return GdiRect{r.left, r.top, r.left + m.width(), r.top + m.height()};
                                });
    return g;
}

void XpCommandButton::resizePass() {
    // Recomputes what depends on size or button type: focus rectangle, layout, shape and mask.
    // setButtonType calls it too, because a new type can have another shape at the same size.
    if (captureBusy_) return;
    const int W = width(), H = height();
    geometry_.focusRect = ButtonFaceTable::focusRect(buttonType_, W, H);
    computeLayout();
    region_ = W > 0 && H > 0 ? ButtonFaceTable::region(buttonType_, W, H) : QRegion();
    // A top-level button has no window to be shaped in.
    if (!isWindow() && !region_.isEmpty())
        setMask(region_);
    else
        clearMask();
    // Ends with the up look, whatever was shown before; redraw itself turns that into down for a
    // check-style button whose value is set.
    if (H != 0) redrawUp();
}

void XpCommandButton::resizeEvent(QResizeEvent* event) {
    Control::resizeEvent(event);
    // The background capture lowers the button to no height for a moment; the face stays.
    if (captureBusy_) return;
    surface_ = newSurface(width(), height());
    // The new surface holds no face yet. If drawing is off, this stays false and paintEvent will
    // not try to redraw for a changed pixel density.
    painted_ = false;
    resizePass();
}

void XpCommandButton::redraw(bool down, bool force) {
    // A check-style button that is on looks pressed in every state, so callers can ask for up and
    // still get the right face.
    if (checkBoxStyle_ && value_) down = true;
    // The test covers only the down state and the caption. A change of hover, focus, colour or
    // picture is not noticed here and needs force.
    if (!force && painted_ && down == lastDown_ && caption_ == lastCaption_) return;
    const int W = width(), H = height();
    // Returns before the state is recorded, so lastDown_ and lastCaption_ keep describing the face
    // that was really drawn last.
    if (!refreshEnabled_ || H == 0 || W == 0) return;
    lastDown_ = down;
    lastCaption_ = caption_;
    painted_ = true;
    if (surface_.deviceIndependentSize().toSize() != QSize(W, H) ||
        surface_.devicePixelRatio() != surfaceScale())
        surface_ = newSurface(W, H);
    GdiCanvas canvas(surface_);
    canvas.clear(kClearedSurface);

    // While the pointer is over a Custom button, BackOver stands in for BackColor so that
    // setColors derives the whole palette from it. The swap has to last until painting ends, and
    // both the field and the palette are put back below.
    const bool swapped = colorScheme_ == ButtonColors::Custom && isOver_;
    const uint savedBack = backColor_;
    if (swapped) {
        backColor_ = backOver_;
        setColors();
    }
    geometry_.width = W;
    geometry_.height = H;
    ButtonFlags flags;
    flags.buttonType = buttonType_;
    flags.colorScheme = colorScheme_;
    flags.isOver = isOver_;
    flags.hasFocus = hasFocus_;
    flags.showFocusRect = showFocusRect_;
    flags.displayAsDefault = site().displayAsDefault();
    flags.softBevel = softBevel_;
    flags.specialEffect = specialEffect_;
    flags.useMaskColor = useMaskColor_;
    flags.useGreyscale = useGreyscale_;
    ButtonFace face(canvas, palette_, geometry_, flags, font(), caption_, pictureNormal_, pictureOver_);
    face.setBackground(&background_);
    // Lets a painter fetch a layout for a font of its own choosing; the callback uses this button,
    // and the face lives only for the length of this call.
    face.setRelayout([this](const QFont& f) { return layoutFor(f); });
    face.fill(0, 0, W, H, palette_.face);
    const ButtonFacePainter* painter = ButtonFaceTable::painter(buttonType_);
    // Disabled wins over down, so a disabled button does not show a pressed look.
    const ButtonFace::Look look = !enabled_ ? ButtonFace::Disabled : (down ? ButtonFace::Down : ButtonFace::Up);
    face.setLook(look);
    // A type without a painter still gets the plain fill above and the picture below.
    if (painter) {
        if (look == ButtonFace::Disabled)
            painter->disabled(face);
        else if (look == ButtonFace::Down)
            painter->down(face);
        else
            painter->up(face);
    }
    face.drawPicture(look);
    // In this position the picture lies behind the text and has just been painted over it, so the
    // caption is drawn again in the mode the painter used.
    if (picturePosition_ == ButtonLayout::Background && painter) face.caption(face.lastCaptionMode());
    if (swapped) {
        backColor_ = savedBack;
        setColors();
    }
    // Only schedules the copy to the screen. Callers that need the face visible at once follow
    // with repaint.
    update();
}

void XpCommandButton::paintEvent(QPaintEvent*) {
    // Moved to a screen of another pixel density: draw the face again at that density.
    if (painted_ && surface_.devicePixelRatio() != surfaceScale()) redrawLast();
    // The redraw above asks for another paint through update, but the densities agree by then, so
    // this does not repeat endlessly.
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

void XpCommandButton::Refresh() {
    // Ends a DisableRefresh period by bringing background, palette and layout up to date before
    // drawing is switched on. The look drawn is the last one that reached the surface.
    if (buttonType_ == kTransparent) captureBackground();
    setColors();
    computeLayout();
    refreshEnabled_ = true;
    redrawLast();
}

// ---- properties --------------------------------------------------------------------------

void XpCommandButton::setBackColor(uint v) {
    backColor_ = v;
    // At design time the hover colour follows the base colour, so a different BackOver has to be
    // set after BackColor. At run time the two are independent. setForeColor treats ForeOver
    // alike.
    if (!site().userMode()) backOver_ = v;
    setColors();
    redrawLast();
    propertyChanged("BCOL");
}

void XpCommandButton::setBackOver(uint v) {
    backOver_ = v;
    setColors();
    redrawLast();
    propertyChanged("BCOLO");
}

void XpCommandButton::setForeColor(uint v) {
    foreColor_ = v;
    if (!site().userMode()) foreOver_ = v;
    setColors();
    redrawLast();
    propertyChanged("FCOL");
}

void XpCommandButton::setForeOver(uint v) {
    foreOver_ = v;
    setColors();
    redrawLast();
    propertyChanged("FCOLO");
}

void XpCommandButton::setMaskColor(uint v) {
    maskColor_ = v;
    setColors();
    redrawLast();
    propertyChanged("MCOL");
}

void XpCommandButton::setButtonType(int v) {
    buttonType_ = v;
    // At design time choosing type 5 also makes the font bold; at run time the font is left alone.
    if (v == 5 && !site().userMode()) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    } else if (v == kTransparent && refreshEnabled_) {
        // Skipped while drawing is off, since showEvent and Refresh capture the background
        // themselves.
        captureBackground();
    }
    setColors();
    // Redraws as its last step, so no separate redraw call is needed here.
    resizePass();
    propertyChanged("BTYPE");
}

void XpCommandButton::setCaption(const QString& v) {
    caption_ = v;
    // The access key lives in the caption, so changing "&Save" to "S&ave" has to move the shortcut
    // from Alt+S to Alt+A.
    setAccessKey();
    computeLayout();
    redrawUp();
    propertyChanged("TX");
}

void XpCommandButton::setEnabledProperty(bool v) {
    // redraw reads this field and not the widget's own enabled state, so it has to be set before
    // redrawUp. Disabling a parent widget leaves it unchanged.
    enabled_ = v;
    redrawUp();
    QWidget::setEnabled(v);
    propertyChanged("ENAB");
}

void XpCommandButton::setFontProperty(const QFont& f) {
    setFont(f);
    // The caption's size depends on the font, so each font setter lays out again before drawing.
    computeLayout();
    redrawUp();
    propertyChanged("FONT");
}

void XpCommandButton::setFontBold(bool v) {
    QFont f = font();
    f.setBold(v);
    setFont(f);
    computeLayout();
    redrawUp();
}

void XpCommandButton::setFontItalic(bool v) {
    QFont f = font();
    f.setItalic(v);
    setFont(f);
    computeLayout();
    redrawUp();
}

void XpCommandButton::setFontUnderline(bool v) {
    QFont f = font();
    f.setUnderline(v);
    setFont(f);
    computeLayout();
    redrawUp();
}

// Rounds halves to the even number: 8.5 points reads as 8 and 9.5 as 10. A font sized in pixels
// gives -1, Qt's answer when there is no point size.
int XpCommandButton::FontSize() const { return int(roundHalfEven(font().pointSizeF())); }

void XpCommandButton::setFontSize(int v) {
    // Accepts 1 to 2048; anything else raises the error and leaves font and layout as they were.
    if (v <= 0 || v > 2048) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    QFont f = font();
    f.setPointSize(v);
    setFont(f);
    computeLayout();
    redrawUp();
}

void XpCommandButton::setFontName(const QString& v) {
    QFont f = font();
    f.setFamily(v);
    setFont(f);
    computeLayout();
    redrawUp();
}

void XpCommandButton::setColorScheme(int v) {
    colorScheme_ = v;
    setColors();
    redrawUp();
    propertyChanged("COLTYPE");
}

void XpCommandButton::setShowFocusRect(bool v) {
    showFocusRect_ = v;
    redrawLast();
    propertyChanged("FOCUSR");
}

void XpCommandButton::setMousePointer(int v) {
    mousePointer_ = v;
    switch (v) {
    case 2: setCursor(Qt::CrossCursor); break;
    case 3: setCursor(Qt::IBeamCursor); break;
    case 11: setCursor(Qt::WaitCursor); break;
    case 12: setCursor(Qt::ForbiddenCursor); break;
    case 99:
        // With no icon yet the current cursor stays, and setMouseIcon applies the icon once it
        // arrives.
        if (!mouseIcon_.isNull()) setCursor(QCursor(QPixmap::fromImage(mouseIcon_.image())));
        break;
    default: unsetCursor(); break;
    }
    propertyChanged("MPTR");
}

void XpCommandButton::setMouseIcon(const QVariant& v) {
    mouseIcon_ = Picture::fromVariant(v);
    if (mousePointer_ == 99 && !mouseIcon_.isNull()) setCursor(QCursor(QPixmap::fromImage(mouseIcon_.image())));
    propertyChanged("MICON");
}

void XpCommandButton::setSoftBevel(bool v) {
    softBevel_ = v;
    setColors();
    redrawLast();
    propertyChanged("SOFT");
}

void XpCommandButton::setIcoSemaforo(int v) {
    // 0 means no light and 1 to 3 choose one. Other values are refused before anything changes.
    if (v < 0 || v > 3) {
        raiseError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
        return;
    }
    icoSemaforo_ = v;
    propertyChanged("ICOSEM");
    if (v != 0) {
        // A light occupies the normal picture and excludes a hover picture, a rule setPictureOver
        // enforces from its side.
        pictureOver_ = Picture();
        pictureNormal_ = GlyphArt::trafficLight(v);
    } else {
        // Setting 0 empties the normal picture, even one that did not come from a light.
        pictureNormal_ = Picture();
    }
    measurePicture();
    computeLayout();
    redrawLast();
    propertyChanged("PICN");
    propertyChanged("PICO");
}

void XpCommandButton::setPictureNormal(const QVariant& v) {
    pictureNormal_ = Picture::fromVariant(v);
    // Written directly, because setIcoSemaforo(0) would clear the picture just assigned.
    icoSemaforo_ = 0;
    measurePicture();
    computeLayout();
    redrawLast();
    propertyChanged("PICN");
    propertyChanged("ICOSEM");
}

void XpCommandButton::setPictureOver(const QVariant& v) {
    // Refused with a message box, not an error, and the existing hover picture stays.
    if (icoSemaforo_ != 0) {
        site().messageBox(QStringLiteral("Attenzione è definito un Semaforo,\r\nNon è Possibile definire una PictureOver!"),
                          QStringLiteral("Errore ..."), ControlSite::Critical);
        return;
    }
    pictureOver_ = Picture::fromVariant(v);
    if (isOver_) redrawLast();
    propertyChanged("PICO");
}

void XpCommandButton::setPicturePosition(int v) {
    picturePosition_ = v;
    propertyChanged("PICPOS");
    computeLayout();
    redrawLast();
}

void XpCommandButton::setUseMaskColor(bool v) {
    useMaskColor_ = v;
    if (!pictureNormal_.isNull()) redrawLast();
    propertyChanged("UMCOL");
}

void XpCommandButton::setUseGreyscale(bool v) {
    useGreyscale_ = v;
    if (!pictureNormal_.isNull()) redrawLast();
    propertyChanged("NGREY");
}

void XpCommandButton::setSpecialEffect(int v) {
    specialEffect_ = v;
    redrawLast();
    propertyChanged("FX");
}

void XpCommandButton::setCheckBoxStyle(bool v) {
    checkBoxStyle_ = v;
    redrawLast();
    propertyChanged("CHECK");
}

void XpCommandButton::setValue(bool v) {
    value_ = v;
    // Asks for up, and redraw turns it into down when the value is true, so one call serves both
    // directions. Click is not raised for a change made from code.
    if (checkBoxStyle_) redrawUp();
    propertyChanged("VALUE");
}

void XpCommandButton::setImageIndex(int v) {
    // No image list is attached to the button, so the index is only kept and stored.
    imageIndex_ = v;
    propertyChanged("ImageIndex");
}

// ---- input -------------------------------------------------------------------------------

void XpCommandButton::mousePressEvent(QMouseEvent* e) {
    raiseMouse(Mouse::Down, e);
    const short button = InputCodes::buttonMask(e->button());
    // Remembered for surfaceClick and for the double-click test, which both need to know that the
    // left button (mask 1) began the action.
    pressedButton_ = button;
    swallowRelease_ = false;
    if (button != 2) redraw(true, false);
}

void XpCommandButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt delivers the second press of a double click as this event instead of a press. It counts
    // only if the press before it was the left button too.
    if (pressedButton_ != 1 || e->button() != Qt::LeftButton) return;
    short button = 1, shift = 0;
    float x = 0, y = 0;
    // The second press is still reported as MouseDown, with zero shift state and coordinates.
    emit MouseDown(&button, &shift, &x, &y);
    pressedButton_ = 1;
    redraw(true, false);
    // The release that follows draws the up look but raises no second Click.
    swallowRelease_ = true;
}

void XpCommandButton::mouseMoveEvent(QMouseEvent* e) {
    raiseMouse(Mouse::Move, e);
    const short button = InputCodes::buttonMask(e->buttons());
    // A mask of 2 or more means a button other than the left one is held, and the face then stays
    // as it is.
    if (button >= 2) return;
    const bool over = rect().contains(e->position().toPoint());
    if (!over) {
        // Dragging out with the left button held shows the up look, and dragging back in shows
        // down again through the last branch.
        redraw(false, false);
    } else if (button == 0 && !isOver_) {
        isOver_ = true;
        redraw(false, true);
        emit MouseOver();
    } else if (button == 1) {
        isOver_ = true;
        redraw(true, false);
        // Cleared again after drawing, so the first move after the button is released counts as a
        // fresh entry and raises MouseOver.
        isOver_ = false;
    }
}

void XpCommandButton::mouseReleaseEvent(QMouseEvent* e) {
    raiseMouse(Mouse::Up, e);
    const short button = InputCodes::buttonMask(e->button());
    if (button != 2) redraw(false, false);
    // A click needs the left button, a release inside the button and no preceding double click.
    // Dragging out before letting go therefore cancels it.
    const bool click = button == 1 && rect().contains(e->position().toPoint()) && !swallowRelease_;
    swallowRelease_ = false;
    if (click) surfaceClick();
}

void XpCommandButton::surfaceClick() {
    // Shared end of mouse and shortcut clicks. Shortcuts set pressedButton_ to 1 beforehand, or
    // this test would drop them.
    if (pressedButton_ != 1 || !enabled_) return;
    // Toggled before drawing and before Click, so both the face and the Click handlers see the new
    // value.
    if (checkBoxStyle_) value_ = !value_;
    redraw(false, true);
    // Paints immediately, so the new face is on screen even if a Click handler runs for a long
    // time.
    repaint();
    emit Click();
}

// ---- access key, default button, background ------------------------------------------------

void XpCommandButton::setAccessKey() {
    // The old shortcut is released first; otherwise the former caption's key would go on clicking
    // the button. An id of 0 means none is held.
    if (accessKeyId_ != 0) releaseShortcut(accessKeyId_);
    accessKeyId_ = 0;
    accessKey_ = AccessKey::fromCaption(caption_);
    if (accessKey_.isNull()) return;
    const QKeySequence keys = QKeySequence::mnemonic(QStringLiteral("&") + accessKey_);
    if (!keys.isEmpty()) accessKeyId_ = grabShortcut(keys);
}

void XpCommandButton::updateDefaultKeys() {
    const bool isDefault = site().displayAsDefault();
    // A nonzero returnKeyId_ doubles as the record that the keys are held, so repeated
    // notifications neither grab twice nor release twice.
    if (isDefault == (returnKeyId_ != 0)) return;
    if (isDefault) {
        returnKeyId_ = grabShortcut(QKeySequence(Qt::Key_Return));
        // Qt treats the keypad's Enter as a key of its own, so it needs a second shortcut.
        enterKeyId_ = grabShortcut(QKeySequence(Qt::Key_Enter));
    } else {
        releaseShortcut(returnKeyId_);
        releaseShortcut(enterKeyId_);
        returnKeyId_ = enterKeyId_ = 0;
    }
}

bool XpCommandButton::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        const int id = static_cast<QShortcutEvent*>(e)->shortcutId();
        // Unset ids are 0, so 0 has to be ruled out before comparing. A match is consumed even
        // when surfaceClick ignores it because the button is disabled.
        if (id != 0 && (id == accessKeyId_ || id == returnKeyId_ || id == enterKeyId_)) {
            // The access key, or Enter anywhere in the window of the default button.
            pressedButton_ = 1;
            surfaceClick();
            return true;
        }
    }
    return MouseControl::event(e);
}

void XpCommandButton::captureBackground() {
    // Any failure keeps the previous pixels.
    QWidget* parent = parentWidget();
    const int W = width(), H = height();
    if (captureBusy_ || !parent || W <= 0 || H <= 0) return;
    // Made once, at the size the button has then.
    if (background_.isNull()) {
        background_ = newSurface(W, H);
    }
    // Set around both resizes, so resizeEvent leaves the surface, mask and layout alone and a
    // nested capture returns at once.
    captureBusy_ = true;
    const QPoint at = pos();
    // With no height the button no longer covers what its parent draws there.
    resize(W, 0);
    // Rendering goes into a copy; Qt detaches it on the first write, so background_ changes only
    // when the finished picture is assigned.
    QImage shot = background_;
    parent->render(&shot, QPoint(), QRegion(QRect(at, shot.deviceIndependentSize().toSize())),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    background_ = shot;
    resize(W, H);
    captureBusy_ = false;
}

void XpCommandButton::enterEvent(QEnterEvent* e) {
    Control::enterEvent(e);
    // Entering with a mouse button held is not treated as hover; mouseMoveEvent picks it up once
    // the buttons are free.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || isOver_) return;
    isOver_ = true;
    redraw(false, true);
    emit MouseOver();
}

void XpCommandButton::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    // MouseOut is raised only while the hover state is set. A move with the left button held
    // clears that state, so leaving straight afterwards stays silent.
    if (!isOver_) return;
    isOver_ = false;
    redraw(false, true);
    emit MouseOut();
}

void XpCommandButton::focusInEvent(QFocusEvent* e) {
    Control::focusInEvent(e);
    hasFocus_ = true;
    redrawLast();
}

void XpCommandButton::focusOutEvent(QFocusEvent* e) {
    Control::focusOutEvent(e);
    hasFocus_ = false;
    // Forgets a half-finished space press, so a release that arrives after the focus has come back
    // raises no Click.
    pressedKey_ = 0;
    redrawLast();
}

void XpCommandButton::keyPressEvent(QKeyEvent* e) {
    short code = InputCodes::keyCode(e->key());
    short shift = InputCodes::shiftMask(e->modifiers());
    emit KeyDown(&code, &shift);
    // Read after the signal, so a handler can change the key through the pointer. Turning 32 into
    // 0 suppresses both the down look and the later Click.
    pressedKey_ = code;
    switch (code) {
    // Space shows the button pressed; repeats while it is held raise KeyDown again but do not
    // redraw.
    case 32: if (!e->isAutoRepeat()) redraw(true, false); break;
    // Arrow keys move the focus: left and up to the previous control, right and down to the next.
    case 37: case 38: focusNextPrevChild(false); break;
    case 39: case 40: focusNextPrevChild(true); break;
    default: break;
    }
    if (!e->text().isEmpty()) {
        short ascii = short(e->text().at(0).unicode());
        emit KeyPress(&ascii);
    }
}

void XpCommandButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    short code = InputCodes::keyCode(e->key());
    short shift = InputCodes::shiftMask(e->modifiers());
    emit KeyUp(&code, &shift);
    // Clicks only if the space press was seen here as well, so a release whose press went to
    // another control does nothing.
    if (code == 32 && pressedKey_ == 32) {
        pressedKey_ = 0;
        if (checkBoxStyle_) value_ = !value_;
        // When a check-style button has just been switched on, redraw turns this up request into
        // down, finds the face already down and skips the work.
        redraw(false, false);
        repaint();
        if (enabled_) emit Click();
    }
}

}  // namespace sv::velumkit
