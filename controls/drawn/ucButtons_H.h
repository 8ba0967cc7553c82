#pragma once
// The drawn button: a push button that paints its whole face itself in one of eight styles,
// may have a shaped window (slanted ends, ellipse, or the opaque part of its picture), a
// picture beside, above, below or behind the caption, a two-colour gradient and a hover look,
// and acts as a command, check or option button. Option buttons on one container are
// exclusive. Every change ends in one redraw into a back buffer that is copied to the
// control in one piece.

#include "controls/drawn/DrawingSurface.h"
#include "controls/drawn/DrawnButtonCanvas.h"
#include "controls/drawn/DrawnButtonState.h"
#include "controls/host/Control.h"
#include "controls/host/Picture.h"

#include <QPointer>
#include <functional>

class QDrag;
class QMimeData;

namespace sv {

class ucButtons_H : public Control, public DrawingSurface {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Sonavelle.ucButtons_H")
    Q_PROPERTY(int ButtonStyle READ ButtonStyle WRITE setButtonStyle)
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int CaptionAlign READ CaptionAlign WRITE setCaptionAlign)
    Q_PROPERTY(int CaptionStyle READ CaptionStyle WRITE setCaptionStyle)
    Q_PROPERTY(int CustomClick READ CustomClick WRITE setCustomClick)
    Q_PROPERTY(int ButtonShape READ ButtonShape WRITE setButtonShape)
    Q_PROPERTY(QVariant Picture READ PictureValue WRITE setPicture)
    Q_PROPERTY(int PictureAlign READ PictureAlign WRITE setPictureAlign)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(int PictureSize READ PictureSize WRITE setPictureSize)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QVariant MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint GradientColor READ GradientColor WRITE setGradientColor)
    Q_PROPERTY(int GradientMode READ GradientMode WRITE setGradientMode)
    Q_PROPERTY(bool ResetDefaultColors READ ResetDefaultColors WRITE setResetDefaultColors)
    Q_PROPERTY(int HoverColorLocks READ HoverColorLocks WRITE setHoverColorLocks)
    Q_PROPERTY(uint HoverForeColor READ HoverForeColor WRITE setHoverForeColor)
    Q_PROPERTY(uint HoverBackColor READ HoverBackColor WRITE setHoverBackColor)
    Q_PROPERTY(qlonglong hDC READ hDC)
    Q_PROPERTY(qlonglong hwnd READ hwnd)
    Q_PROPERTY(bool DelayDrawing READ DelayDrawingWriteOnly WRITE setDelayDrawing)

public:
    static constexpr const char* kProgId = "Sonavelle.ucButtons_H";
    static constexpr std::uint32_t kButtonFace = 0x8000000F;
    static constexpr std::uint32_t kButtonText = 0x80000012;

    explicit ucButtons_H(QWidget* parent = nullptr);
    ~ucButtons_H() override;

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void ambientChanged(const QString& name) override;
    void terminate() override;

    int ButtonStyle() const { return s_.buttonStyle; }
    void setButtonStyle(int v);
    int Mode() const { return s_.mode; }
    void setMode(int v);
    QString Caption() const { return s_.caption; }
    void setCaption(const QString& v);
    int CaptionAlign() const { return s_.captionAlign; }
    void setCaptionAlign(int v);
    int CaptionStyle() const { return s_.captionStyle; }
    void setCaptionStyle(int v);
    int CustomClick() const { return s_.customClick; }
    void setCustomClick(int v);
    int ButtonShape() const { return s_.buttonShape; }
    void setButtonShape(int v);
    QVariant PictureValue() const { return picture_.toVariant(); }
    void setPicture(const QVariant& v);
    int PictureAlign() const { return s_.pictureAlign; }
    void setPictureAlign(int v);
    bool Enabled() const { return s_.enabled; }
    void setEnabledProperty(bool v);
    bool ShowFocusRect() const { return s_.showFocusRect; }
    void setShowFocusRect(bool v);
    bool Value() const { return s_.value; }
    void setValue(bool v);
    int PictureSize() const;
    void setPictureSize(int v);
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int v);
    QVariant MouseIcon() const { return mouseIcon_.toVariant(); }
    void setMouseIcon(const QVariant& v);
    QFont Font() const { return font(); }
    void setFontProperty(const QFont& f);
    int FontStyle() const;
    void setFontStyle(int bits);
    uint ForeColor() const { return s_.foreColor; }
    void setForeColor(uint v);
    uint BackColor() const { return s_.backColor; }
    void setBackColor(uint v);
    uint GradientColor() const { return s_.gradientColor; }
    void setGradientColor(uint v);
    int GradientMode() const { return s_.gradientMode; }
    void setGradientMode(int v);
    bool ResetDefaultColors() const { return false; }
    void setResetDefaultColors(bool v);
    int HoverColorLocks() const { return s_.hoverColorLocks; }
    void setHoverColorLocks(int v);
    uint HoverForeColor() const { return s_.hoverForeColor; }
    void setHoverForeColor(uint v);
    uint HoverBackColor() const { return s_.hoverBackColor; }
    void setHoverBackColor(uint v);
    // The handle of what the button shows: the progress bar's drawing methods draw there, and
    // the button's next redraw paints over it.
    qlonglong hDC() const { return surfaceHandle(); }
    qlonglong hwnd() const { return qlonglong(effectiveWinId()); }
    bool DelayDrawingWriteOnly();
    void setDelayDrawing(bool v);

    Q_INVOKABLE void Refresh();
    // Starts a drag from the button: OLEStartDrag fills the data and the allowed effects (none
    // cancels it), OLEGiveFeedback follows the target's answer, OLESetData is asked for a
    // format the data lacks, and OLECompleteDrag tells the effect the drop had.
    Q_INVOKABLE void OLEDrag();
    // What carries the drag out (Qt's drag loop unless a test puts another in).
    using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;
    void setDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }

    // What the control shows (the back buffer copied, with the outline of shaped windows).
    const QImage& surfaceImage() const { return surface_; }
    const DrawnButtonState& state() const { return s_; }
    // The key the caption's "&" marks (empty for none).
    QString accessKey() const { return accessKey_; }
    // The number of redraws that reached the control (a painter that draws nothing does not).
    int drawCount() const { return drawCount_; }

signals:
    void MouseDown(short* Button, short* Shift, float* X, float* Y);
    void MouseUp(short* Button, short* Shift, float* X, float* Y);
    void MouseMove(short* Button, short* Shift, float* X, float* Y);
    void KeyDown(short* KeyCode, short* Shift);
    void KeyPress(short* KeyAscii);
    void KeyUp(short* KeyCode, short* Shift);
    void MouseOnButton(bool* OnButton);
    void Click();
    void DoubleClick(short* Button);
    // OLE drag and drop, the host's events passed on. Data is the drag's QMimeData.
    void OLECompleteDrag(int* Effect);
    void OLEDragDrop(QObject* Data, int* Effect, short* Button, short* Shift, float* X, float* Y);
    void OLEDragOver(QObject* Data, int* Effect, short* Button, short* Shift, float* X, float* Y, short* State);
    void OLEGiveFeedback(int* Effect, bool* DefaultCursors);
    void OLESetData(QObject* Data, short* DataFormat);
    void OLEStartDrag(QObject* Data, int* AllowedEffects);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void siteChanged() override;

private:
    QImage& drawingImage() override { return surface_; }
    void showDrawing() override { update(); }
    void redraw();
    void resizeHandling();
    void buildRegion();
    void layout(bool rebuild = false);
    void updateColors();
    void updateFont();
    void updatePicture();
    bool nudge();
    void outline(const QRegion& region, std::uint32_t colour);
    bool optionToggle(int operation);
    void designerMessage(const QString& text, const QString& title = {});
    void clickHandling();
    void pressHandling(short button, short shift, QPointF pos);
    void startHover();
    void checkHoverLeave();
    bool underCursor(QPointF pos) const;
    void applyAccessKey();
    // Enter while the host makes this its default button, Escape while it is the cancel button.
    void updateDefaultKeys();
    // Raises OLEDragOver (or OLEDragDrop) for a drag over the button and answers the drag
    // with the effect the host left.
    void dragOver(QDropEvent* e, short state);

    DrawnButtonState s_;
    DrawnButtonCanvas buffer_;
    QImage surface_;
    Picture picture_;
    Picture mouseIcon_;
    int mousePointer_ = 0;
    bool delay_ = false;
    bool nudged_ = false;
    short lastButton_ = 0;
    bool afterDoubleClick_ = false;
    QString accessKey_;
    int shortcutId_ = 0;
    int returnKeyId_ = 0;
    int enterKeyId_ = 0;
    int escapeKeyId_ = 0;
    QPointer<QMimeData> dragData_;  // the data of the drag over the button
    DragRunner dragRunner_;
    QPointer<QWidget> container_;
    int drawCount_ = 0;
};

}  // namespace sv
