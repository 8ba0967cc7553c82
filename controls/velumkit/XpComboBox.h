/*
 * Declares a control that keeps three inner combo boxes alive for its whole life and forwards its
 * members to the one picked by style_. The per-style arrays run parallel to the boxes and share
 * that index. Drop button look and layout guard belong to the control as a whole. Click, Change
 * and MouseOut are declared here, while the other mouse events come through the base class.
 */
#pragma once
// xpComboBox: one of three inner combo boxes (drop-down combo, simple combo, drop-down
// list) in a flat border, with an XP drop button. List members act on the inner combo box of
// the current style; each style keeps its own items.

#include "controls/velumkit/MouseControl.h"

#include <array>

class QComboBox;
class QLabel;

namespace sv::velumkit {

// Text carries the id 0 in DispIds, matching DefaultMember.
class XpComboBox : public MouseControl {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpComboBox")
    Q_CLASSINFO("DefaultMember", "Text")
    Q_CLASSINFO("DispIds", "AddItem=0x60030016;NewIndex=0x68030008;ItemData=0x68030007;Clear=0x60030017;"
                           "Refresh=0x60030018;RemoveItem=0x60030019;Listindex=0x68030006;Listcount=0x68030005;"
                           "Enabled=0x68030004;Font=0x68030003;List=0x68030002;Text=0;sorted=0x68030001;"
                           "Style=0x68030000")
    Q_CLASSINFO("EventIds", "Click=1;Change=2;MouseOut=3;MouseDown=4;MouseMove=5;MouseUp=6")
    Q_CLASSINFO("Help.Enabled",
                "Restituisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati dall'utente.")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta un oggetto font.")
    Q_CLASSINFO("Help.Style",
                "Restituisce o imposta un valore che determina il tipo di controllo e le caratteristiche funzionali della relativa casella di riepilogo.")
    Q_CLASSINFO("Hidden", "ItemData;Listindex")
    Q_PROPERTY(QVariant NewIndex READ NewIndex)
    Q_PROPERTY(int Listindex READ Listindex WRITE setListindex)
    Q_PROPERTY(QString Listcount READ Listcount)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool sorted READ sorted)
    Q_PROPERTY(int Style READ Style WRITE setStyle)

public:
    // These values index combos_, newIndex_ and shownText_, and readProperties and setStyle accept
    // exactly 0 to 2. A further style needs larger arrays and wider checks.
    enum StyleValue { DropDownCombo = 0, SimpleCombo = 1, DropDownList = 2 };
    // showDrop uses the value as an index into its picture table, so the order matters.
    enum DropLook { DropNormal, DropHot, DropPressed, DropDisabled };

    explicit XpComboBox(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    Q_INVOKABLE void AddItem(const QVariant& item);
    Q_INVOKABLE void AddItem(const QVariant& item, int index);
    QVariant NewIndex() const;
    Q_INVOKABLE int ItemData(int index);
    Q_INVOKABLE void setItemData(int index, int value);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void RemoveItem(int index);
    int Listindex() const;
    void setListindex(int v);
    // Returns the count as text: three items give "3".
    QString Listcount() const;
    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool v);
    QFont Font() const;
    void setFontProperty(const QFont& f);
    Q_INVOKABLE QString List(int index);
    Q_INVOKABLE void setList(int index, const QString& text);
    QString Text() const;
    void setText(const QString& text);
    // Constant and without a setter; items stay where AddItem puts them.
    bool sorted() const { return false; }
    int Style() const { return style_; }
    void setStyle(int v);

    // The result depends on the current style, so a pointer kept across setStyle refers to the box
    // that is now hidden.
    QComboBox* innerCombo() const { return combos_[style_]; }
    DropLook dropLook() const { return dropLook_; }

signals:
    void Click();
    void Change();
    void MouseOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutPass();
    void showDrop(DropLook look);
    void openList();
    bool validIndex(int index) const;

    int style_ = 0;
    // Parent of the inner boxes, which it clips to its own area and, by Qt's ownership, deletes
    // with itself.
    QWidget* picture1_;
    std::array<QComboBox*, 3> combos_{};
    // Position of the last item added for each style; -1 before the first one and again after
    // Clear or RemoveItem.
    std::array<int, 3> newIndex_{{-1, -1, -1}};
    std::array<QString, 3> shownText_;  // a drop-down list's text that is not one of its items
    QLabel* dropButton_;
    DropLook dropLook_ = DropNormal;
    // True while layoutPass runs, so that its own resize does not start another pass.
    bool laying_ = false;
};

}  // namespace sv::velumkit
