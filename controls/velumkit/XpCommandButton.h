/*
 * Declares a button widget whose state falls into two groups: values that are saved through a
 * property bag, and run-time state derived from them or from input. The private helpers rebuild
 * palette_, geometry_ and region_ from the saved values, and redraw combines these into surface_.
 * A host first calls initProperties for a new button or readProperties for a stored one, and then
 * works through the properties, signals and Refresh. Drawing can be suspended with
 * refreshEnabled_, during which values still change but the surface does not.
 */
#pragma once
// xpCommandButton: a push button that paints its whole face into a back buffer, in one of
// the button types and colour schemes, with an optional picture, hover look and toggle mode.

#include "controls/velumkit/MouseControl.h"
#include "controls/host/Picture.h"
#include "controls/velumkit/ButtonColors.h"
#include "controls/velumkit/ButtonFace.h"
#include "controls/velumkit/ButtonLayout.h"

#include <QImage>

namespace sv::velumkit {

// The class info strings refer to properties and signals by their spelled names, and the compiler
// does not check them. Renaming a property or signal therefore means changing its Q_PROPERTY or
// declaration and each string that lists it.
class XpCommandButton : public MouseControl {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpCommandButton")
    Q_CLASSINFO("DefaultMember", "Caption")
    Q_CLASSINFO("DispIds",
                "BackColor=-501;BackOver=0x68030018;ForeColor=-513;ForeOver=0x68030017;MaskColor=0x68030016;"
                "ButtonType=0x68030015;Caption=0;Enabled=-514;Font=-512;FontBold=0x68030014;"
                "FontItalic=0x68030013;FontUnderline=0x68030012;FontSize=0x68030011;FontName=0x68030010;"
                "ColorScheme=0x6803000F;ShowFocusRect=0x6803000E;MousePointer=0x6803000D;MouseIcon=0x6803000C;"
                "hwnd=-515;SoftBevel=0x6803000B;IcoSemaforo=0x6803000A;PictureNormal=0x68030009;"
                "PictureOver=0x68030008;PicturePosition=0x68030007;UseMaskColor=0x68030006;"
                "UseGreyscale=0x68030005;SpecialEffect=0x68030004;CheckBoxStyle=0x68030003;Value=0x68030002;"
                "Version=0x68030001;DisableRefresh=0x6003003C;Refresh=0x6003003D;ImageIndex=0x68030000")
    Q_CLASSINFO("EventIds", "Click=1;MouseDown=2;MouseMove=3;MouseUp=4;KeyPress=5;KeyDown=6;KeyUp=7;MouseOver=8;MouseOut=9")
    Q_CLASSINFO("Hidden", "BackColor;BackOver;ForeColor;ForeOver;ButtonType;FontBold;FontItalic;FontUnderline;"
                          "FontSize;FontName;ColorScheme;SoftBevel;Value;ImageIndex")
    Q_CLASSINFO("Help.Enabled", "Restituisce o imposta se il controllo è abilitato.")
    Q_CLASSINFO("Help.IcoSemaforo", "Restituisce o imposta un semaforo sul controllo (Verde, Giallo o Rosso).")
    Q_CLASSINFO("Help.PictureNormal", "Imposta o restituisce l'immagine da inserire sul controllo in condizioi Normali.")
    Q_CLASSINFO("Help.PictureOver", "Restituisce o Imposta l'Immagine del button quando il mouse è sopra il controllo.")
    Q_CLASSINFO("Help.PicturePosition", "restituisce o imposta la Posizione dell'immafine rispetto al testo.")
    Q_CLASSINFO("Help.CheckBoxStyle",
                "Determina se il controllo ha un utilizzo standard o tipo CheckBox, valorizzando il metodo Value.")
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint BackOver READ BackOver WRITE setBackOver)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint ForeOver READ ForeOver WRITE setForeOver)
    Q_PROPERTY(uint MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(int ButtonType READ ButtonType WRITE setButtonType)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
    Q_PROPERTY(int FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(int ColorScheme READ ColorScheme WRITE setColorScheme)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QVariant MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(qlonglong hwnd READ hwnd)
    Q_PROPERTY(bool SoftBevel READ SoftBevel WRITE setSoftBevel)
    Q_PROPERTY(int IcoSemaforo READ IcoSemaforo WRITE setIcoSemaforo)
    Q_PROPERTY(QVariant PictureNormal READ PictureNormal WRITE setPictureNormal)
    Q_PROPERTY(QVariant PictureOver READ PictureOver WRITE setPictureOver)
    Q_PROPERTY(int PicturePosition READ PicturePosition WRITE setPicturePosition)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
    Q_PROPERTY(bool UseGreyscale READ UseGreyscale WRITE setUseGreyscale)
    Q_PROPERTY(int SpecialEffect READ SpecialEffect WRITE setSpecialEffect)
    Q_PROPERTY(bool CheckBoxStyle READ CheckBoxStyle WRITE setCheckBoxStyle)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE setImageIndex)

public:
    explicit XpCommandButton(QWidget* parent = nullptr);

    // For a button without stored values; takes its caption from the name the site gives it and
    // draws at once.
    void initProperties() override;
    // Replaces the saved values in one go without calling the setters, so no change notifications
    // are raised.
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    // Called with the name of the ambient property that changed. Outside the Custom scheme, any
    // name leads to fresh colours and a redraw.
    void ambientChanged(const QString& name) override;
    void terminate() override;

    // Gives the base colour even while the pointer is over the button, since the hover colour
    // replaces the field only during a redraw.
    uint BackColor() const { return backColor_; }
    void setBackColor(uint v);
    uint BackOver() const { return backOver_; }
    void setBackOver(uint v);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint v);
    uint ForeOver() const { return foreOver_; }
    void setForeOver(uint v);
    uint MaskColor() const { return maskColor_; }
    void setMaskColor(uint v);
    int ButtonType() const { return buttonType_; }
    void setButtonType(int v);
    QString Caption() const { return caption_; }
    void setCaption(const QString& v);
    bool Enabled() const { return enabled_; }
    // Changes both the saved flag, which selects the disabled look, and the widget's real enabled
    // state.
    void setEnabledProperty(bool v);
    QFont Font() const { return font(); }
    void setFontProperty(const QFont& f);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool v);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool v);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool v);
    // Whole points, rounded from the font's real size, so reading and writing back can change a
    // fractional size: 8.25 becomes 8.
    int FontSize() const;
    void setFontSize(int v);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& v);
    int ColorScheme() const { return colorScheme_; }
    void setColorScheme(int v);
    bool ShowFocusRect() const { return showFocusRect_; }
    void setShowFocusRect(bool v);
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int v);
    QVariant MouseIcon() const { return mouseIcon_.toVariant(); }
    void setMouseIcon(const QVariant& v);
    // A button without a native window of its own returns the handle of its nearest native parent,
    // so the value need not be unique to it.
    qlonglong hwnd() const { return qlonglong(effectiveWinId()); }
    bool SoftBevel() const { return softBevel_; }
    void setSoftBevel(bool v);
    int IcoSemaforo() const { return icoSemaforo_; }
    // Takes 0 to 3 and overwrites the normal picture; values 1 to 3 also drop the hover picture.
    void setIcoSemaforo(int v);
    QVariant PictureNormal() const { return pictureNormal_.toVariant(); }
    void setPictureNormal(const QVariant& v);
    QVariant PictureOver() const { return pictureOver_.toVariant(); }
    void setPictureOver(const QVariant& v);
    int PicturePosition() const { return picturePosition_; }
    void setPicturePosition(int v);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool v);
    bool UseGreyscale() const { return useGreyscale_; }
    void setUseGreyscale(bool v);
    int SpecialEffect() const { return specialEffect_; }
    void setSpecialEffect(int v);
    bool CheckBoxStyle() const { return checkBoxStyle_; }
    void setCheckBoxStyle(bool v);
    bool Value() const { return value_; }
    // Stored in every mode, but it affects the face only while CheckBoxStyle is on.
    void setValue(bool v);
    QString Version() const { return QStringLiteral("2.0.6"); }
    int ImageIndex() const { return imageIndex_; }
    void setImageIndex(int v);

    // Freezes the surface while several properties change. Refresh ends the freeze, and so does
    // showing the button again.
    Q_INVOKABLE void DisableRefresh() { refreshEnabled_ = false; }
    Q_INVOKABLE void Refresh();

    // What the surface shows (the back buffer), for hosts that print or test the face.
    const QImage& surfaceImage() const { return surface_; }
    // The resting palette: colours swapped in for hover are put back before redraw returns.
    const ButtonPalette& buttonPalette() const { return palette_; }
    // Refers to the live layout, so the contents change with the next resize, caption, font or
    // picture change.
    const ButtonGeometry& geometry() const { return geometry_; }
    // Whether the hover state is set, which is not the same as the pointer being inside: moving
    // with the left button held clears it.
    bool isOver() const { return isOver_; }
    // The shape of the button (applied as the widget mask while it sits in a window).
    const QRegion& windowRegion() const { return region_; }
    // What lay under a "Transparent" button when it last looked (null before it first did).
    const QImage& backgroundImage() const { return background_; }
    // The key that clicks the button with Alt (lower case), null when the caption marks none.
    QChar accessKey() const { return accessKey_; }
    // Draws the face for a state (false up, true down); force repaints an unchanged state.
    void redraw(bool down, bool force);

signals:
    // Raised after the new face has been painted and, for a check-style button, after Value has
    // changed.
    void Click();
    // Follows KeyDown for keys that produce text and carries the first character; what a handler
    // writes back is not used.
    void KeyPress(short* KeyAscii);
    // The pointers refer to locals of the key handler and are valid only during the signal. A
    // changed KeyCode replaces the key for the rest of the handling.
    void KeyDown(short* KeyCode, short* Shift);
    void KeyUp(short* KeyCode, short* Shift);
    // Raised once on entering the hover state, by enterEvent or mouseMoveEvent, whichever sees the
    // pointer first.
    void MouseOver();
    void MouseOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // Keeps the Enter shortcuts in step when the button gets another site.
    void siteChanged() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int surfaceScale() const;
    // Size in logical pixels; the image is larger by surfaceScale in each direction.
    QImage newSurface(int w, int h) const;
    void setColors();
    void measurePicture();
    // Returns a layout without storing it, which lets a painter try another font; computeLayout
    // stores the one for the widget's own font.
    ButtonGeometry layoutFor(const QFont& font) const;
    void computeLayout() { geometry_ = layoutFor(font()); }
    void setAccessKey();
    void updateDefaultKeys();
    // Briefly shrinks the button to no height and renders the parent, so layout code must not
    // react to the resizes it causes.
    void captureBackground();
    // Shared by real resizes and changes of button type, and ends in a forced redraw.
    void resizePass();
    // For changes that should not disturb a pressed face, such as colours or focus.
    void redrawLast() { redraw(lastDown_, true); }
    // For changes after which the button starts from its resting look, such as a new caption or
    // font.
    void redrawUp() { redraw(false, true); }
    void surfaceClick();

    // Persisted values.
    uint backColor_ = 0xFFFFFF, backOver_ = 0xFFFFFF, foreColor_ = 0, foreOver_ = 0xFF0000, maskColor_ = 0xC0C0C0;
    int buttonType_ = 3;
    QString caption_;
    bool enabled_ = true;
    int colorScheme_ = 1;
    bool showFocusRect_ = true;
    int mousePointer_ = 0;
    Picture mouseIcon_;
    bool softBevel_ = false;
    int icoSemaforo_ = 0;
    Picture pictureNormal_, pictureOver_;
    int picturePosition_ = 0;
    bool useMaskColor_ = true;
    bool useGreyscale_ = false;
    int specialEffect_ = 0;
    bool checkBoxStyle_ = false;
    bool value_ = false;
    int imageIndex_ = 0;
    bool handFlag_ = false;

    // Run-time state.
    bool refreshEnabled_ = true;
    bool isOver_ = false;
    bool hasFocus_ = false;
    // State of the last face drawn, after the check-style rule is applied, so a button that is
    // switched on records true.
    bool lastDown_ = false;
    // False while surface_ is blank, which keeps redraw from skipping the first face after a
    // resize.
    bool painted_ = false;
    QString lastCaption_;
    // Mask of the last button pressed. It is not cleared on release, because the click and
    // double-click checks that come later read it.
    int pressedButton_ = 0;
    // Code of the key last pressed here, as left by KeyDown handlers; 0 after the focus is lost or
    // a space click is finished.
    int pressedKey_ = 0;
    // Set by a double click and used up by the next release, so two quick clicks raise a single
    // Click.
    bool swallowRelease_ = false;
    // True only while captureBackground resizes the button.
    bool captureBusy_ = false;
    QChar accessKey_;
    // Shortcut ids as returned by Qt; 0 means the shortcut is not held, here and for the two ids
    // below.
    int accessKeyId_ = 0;
    // Grabbed and released as a pair, so testing returnKeyId_ alone tells whether both are held.
    int returnKeyId_ = 0, enterKeyId_ = 0;
    QImage background_;
    // Derived from the colour fields, scheme, type and bevel by setColors; never saved.
    ButtonPalette palette_;
    ButtonGeometry geometry_;
    // The finished face in device pixels. paintEvent only copies it, so exposing the button costs
    // no repainting of the face.
    QImage surface_;
    // Empty when the button has no area, in which case no mask is set.
    QRegion region_;
};

}  // namespace sv::velumkit
