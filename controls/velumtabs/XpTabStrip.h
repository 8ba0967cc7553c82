#pragma once
// xpTabStrip: an owner-drawn strip of XP-look tabs on any of the four sides of its rectangle.
// It lays out and paints the tabs, scrolls them one at a time when they do not fit, tracks the
// pointer and the keyboard, and tells the host the selection through TabPressed; what a
// selection means is the host's business.

#include "controls/host/Control.h"
#include "controls/velumtabs/ScrollRepeat.h"
#include "controls/velumtabs/TabLayout.h"
#include "controls/velumtabs/TabPainter.h"
#include "controls/velumtabs/cTabs.h"

#include <QImage>
#include <QList>
#include <algorithm>
#include <vector>

class QLabel;
class QShortcut;

namespace sv::velumtabs {

class XpTabStrip : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumtabs.xpTabStrip")
    Q_CLASSINFO("PropertyPages", "{E36A81E5-6285-478B-9799-1C9BBCBAB840}")
    Q_CLASSINFO("DispIds",
                "BackColor=-501;ForeColor=-513;Font=-512;TabHeight=0x68030010;ForeColorActive=0x6803000F;"
                "ForeColorDisabled=0x6803000E;FrameColor=0x6803000D;ScrollArrowColor=0x6803000C;"
                "TabWidth=0x6803000B;AutoSize=0x6803000A;TabEnabled=0x68030009;TabCaption=0x68030008;"
                "TabPicture=0x68030007;MaskColor=0x68030006;NumberOfTabs=0x68030005;Alignment=0x68030004;"
                "ForeColorHot=0x68030003;SelectedTab=0x68030002;BackColorScroll=0x68030001;"
                "TabHotStripColor=0x68030000;pRightDown_MouseDown=0x60030000;DrawTab=0x60030001;"
                "AddTab=0x60030002;DeleteTab=0x60030003;GetPictureSize=0x60030004;GetTabAccessKey=0x60030005;"
                "DrawUnSelectedTab=0x60030006;DrawSelectedTab=0x60030007;TabToolTip=0x68030011")
    Q_CLASSINFO("EventIds", "TabPressed=1;MouseIn=2;MouseOut=3;MouseDown=4;MouseUp=5;TabDblClick=6;DblClick=7")
    Q_PROPERTY(int TabHeight READ TabHeight WRITE setTabHeight)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint ForeColorActive READ ForeColorActive WRITE setForeColorActive)
    Q_PROPERTY(uint ForeColorDisabled READ ForeColorDisabled WRITE setForeColorDisabled)
    Q_PROPERTY(uint FrameColor READ FrameColor WRITE setFrameColor)
    Q_PROPERTY(uint ScrollArrowColor READ ScrollArrowColor WRITE setScrollArrowColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(uint MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(int NumberOfTabs READ NumberOfTabs)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(uint ForeColorHot READ ForeColorHot WRITE setForeColorHot)
    Q_PROPERTY(int SelectedTab READ SelectedTab WRITE setSelectedTab)
    Q_PROPERTY(uint BackColorScroll READ BackColorScroll WRITE setBackColorScroll)
    Q_PROPERTY(uint TabHotStripColor READ TabHotStripColor WRITE setTabHotStripColor)

public:
    static constexpr int kInvalidPropertyValue = 380;
    static constexpr int kInvalidArrayIndex = 381;

    explicit XpTabStrip(QWidget* parent = nullptr);
    ~XpTabStrip() override;

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void terminate() override;

    Q_INVOKABLE void pRightDown_MouseDown(short Button, short Shift, float X, float Y);
    int TabHeight() const { return tabHeight_; }
    void setTabHeight(int v);
    uint BackColor() const { return colors_.back; }
    void setBackColor(uint v) { setColor(colors_.back, v, "BackColor"); }
    uint ForeColor() const { return colors_.fore; }
    void setForeColor(uint v) { setColor(colors_.fore, v, "ForeColor"); }
    uint ForeColorActive() const { return colors_.foreActive; }
    void setForeColorActive(uint v) { setColor(colors_.foreActive, v, "ForeColorActive"); }
    uint ForeColorDisabled() const { return colors_.foreDisabled; }
    void setForeColorDisabled(uint v) { setColor(colors_.foreDisabled, v, "ForeColorDisabled"); }
    uint FrameColor() const { return colors_.frame; }
    void setFrameColor(uint v) { setColor(colors_.frame, v, "FrameColor"); }
    uint ScrollArrowColor() const { return colors_.scrollArrow; }
    void setScrollArrowColor(uint v) { setColor(colors_.scrollArrow, v, "ScrollArrowColor"); }
    Q_INVOKABLE int TabWidth(int Index);
    Q_INVOKABLE void setTabWidth(int Index, int v);
    Q_INVOKABLE bool AutoSize(int Index);
    Q_INVOKABLE void setAutoSize(int Index, bool v);
    Q_INVOKABLE bool TabEnabled(int Index);
    Q_INVOKABLE void setTabEnabled(int Index, bool v);
    Q_INVOKABLE QString TabCaption(int Index);
    Q_INVOKABLE void setTabCaption(int Index, const QString& v);
    Q_INVOKABLE QString TabToolTip(int Index);
    Q_INVOKABLE void setTabToolTip(int Index, const QString& v);
    Q_INVOKABLE QVariant TabPicture(int Index);
    Q_INVOKABLE void setTabPicture(int Index, const QVariant& v);
    QFont Font() const { return font(); }
    void setFontProperty(const QFont& f);
    uint MaskColor() const { return colors_.mask; }
    void setMaskColor(uint v) { setColor(colors_.mask, v, "MaskColor"); }
    int NumberOfTabs() const { return int(tabs_.size()); }
    int Alignment() const { return alignment_; }
    void setAlignment(int v);
    uint ForeColorHot() const { return colors_.foreHot; }
    void setForeColorHot(uint v);
    int SelectedTab() const { return selectedTab_; }
    void setSelectedTab(int v);
    uint BackColorScroll() const { return colors_.backScroll; }
    void setBackColorScroll(uint v) { setColor(colors_.backScroll, v, "BackColorScroll"); }
    uint TabHotStripColor() const { return colors_.hotStrip; }
    void setTabHotStripColor(uint v) { setColor(colors_.hotStrip, v, "TabHotStripColor"); }
    Q_INVOKABLE void DrawTab();
    Q_INVOKABLE int AddTab() { return AddTab(60); }
    Q_INVOKABLE int AddTab(int iTabWidth) { return AddTab(iTabWidth, QString()); }
    Q_INVOKABLE int AddTab(int iTabWidth, const QString& sTabText) { return AddTab(iTabWidth, sTabText, true); }
    Q_INVOKABLE int AddTab(int iTabWidth, const QString& sTabText, bool bTabEn) {
        return AddTab(iTabWidth, sTabText, bTabEn, true);
    }
    Q_INVOKABLE int AddTab(int iTabWidth, const QString& sTabText, bool bTabEn, bool bAutoSize) {
        return AddTab(iTabWidth, sTabText, bTabEn, bAutoSize, QVariant());
    }
    Q_INVOKABLE int AddTab(int iTabWidth, const QString& sTabText, bool bTabEn, bool bAutoSize,
                           const QVariant& pTabPicture);
    Q_INVOKABLE QVariant DeleteTab();
    // Sets picX and picY to the picture's size in pixels (0 and 0 without a picture).
    Q_INVOKABLE void GetPictureSize(const QVariant& pPicture, int& picX, int& picY);
    Q_INVOKABLE int GetTabAccessKey(short iKey);
    Q_INVOKABLE void DrawUnSelectedTab(int Index);
    Q_INVOKABLE void DrawSelectedTab(int Index);

    // The host's access-key notification (the character code of the key pressed with Alt).
    void accessKeyPressed(int keyAscii);
    // The control's access-key characters, in tab order.
    QString accessKeys() const { return accessKeys_; }

    // What the surface shows (tabs and body, without the scroll box above it).
    const QImage& surfaceImage() const { return surface_; }
    // The scroll box and its two buttons as laid out last (hidden when the tabs fit).
    QWidget* scrollBox() const { return picBlank_; }
    QLabel* leftUpButton() const { return pLeftUp_; }
    QLabel* rightDownButton() const { return pRightDown_; }
    int firstVisibleTab() const { return firstVisible_; }
    int lastVisibleTab() const { return lastVisible_; }
    int hotTab() const { return hotTab_; }
    // The rectangle tab i had at the last layout; a zero rectangle when it was never laid out.
    TabRect tabRect(int Index) const;
    TabRect bodyRect() const { return body_; }
    // The tool tip of the visible tab under the point (the empty text over no tab).
    QString toolTipAt(QPoint pos) const;

signals:
    void TabPressed(short PreviousTab);
    void MouseIn(short* Button, short* Shift, float* X, float* Y);
    void MouseOut(short* Button, short* Shift, float* X, float* Y);
    void MouseDown(short* Button, short* Shift, float* X, float* Y);
    void MouseUp(short* Button, short* Shift, float* X, float* Y);
    void TabDblClick(int Index);
    void DblClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool checkIndex(int index);
    // Raises 380 and answers false for a tab width the strip cannot hold.
    bool checkTabWidth(int width);
    // The last visible tab that still exists (stored properties may have shortened the list
    // since the last layout).
    int visibleEnd() const { return std::min(lastVisible_, NumberOfTabs()); }
    std::uint32_t resolved(uint ole) const;
    void changed(const char* name);  // reports the change and redraws
    void setColor(std::uint32_t& slot, uint ole, const char* name);
    template <class T, class V>
    void setTabField(int index, T cTabs::*field, V&& value, const char* name) {
        if (!checkIndex(index)) return;
        tabs_[std::size_t(index - 1)].*field = std::forward<V>(value);
        changed(name);
    }
    int measureTabWidth(int index) const;
    void paintScrollBox(const TabLayout::ScrollBox& box);
    void paintScrollButtons();
    void rebuildAccessKeys();
    void pressLeftUp();
    void pressRightDown();
    bool stepLeft();
    bool stepRight();
    void pointerLeft();
    void raiseMouse(void (XpTabStrip::*event)(short*, short*, float*, float*), Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers, QPointF position);

    // Persisted values.
    std::vector<cTabs> tabs_;
    int selectedTab_ = 0;
    short previousTab_ = 0;
    int alignment_ = tsAlto;
    int tabHeight_ = 22;
    TabColors colors_;

    // Layout and pointer state.
    int firstVisible_ = 0;
    int lastVisible_ = 0;
    std::vector<TabRect> tabRects_;
    TabRect body_;
    int sideTabWidth_ = 0;
    TabLayout::ScrollBox scroll_;
    // Each scroll button's whole face relative to its window, which holds only the part of the
    // button on the control.
    QRect leftUpFace_;
    QRect rightDownFace_;
    int hotTab_ = 0;
    bool inBody_ = false;
    bool hasFocus_ = false;
    bool pointerInside_ = false;
    bool rightScrolling_ = false;
    bool rightEndReached_ = false;
    bool leftButtonHot_ = false;
    bool rightButtonHot_ = false;
    int lastDownX_ = 0;
    int lastDownY_ = 0;

    QImage surface_;
    QWidget* picBlank_;
    QLabel* pLeftUp_;
    QLabel* pRightDown_;
    ScrollRepeat leftRepeat_;
    ScrollRepeat rightRepeat_;
    QString accessKeys_;
    QList<QShortcut*> shortcuts_;
};

}  // namespace sv::velumtabs
