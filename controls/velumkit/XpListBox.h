#pragma once
// xpListBox: one of three inner list boxes (single, simple and extended multi-selection) in
// a flat border. List members act on the list box of the current MultiSelect value; each
// keeps its own items.

#include "controls/velumkit/MouseControl.h"

#include <array>

class QListWidget;

namespace sv::velumkit {

class XpListBox : public MouseControl {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpListBox")
    Q_CLASSINFO("DispIds", "Clear=0x6003000B;AddItem=0x60030013;NewIndex=0x6803000A;MultiSelect=0x68030009;"
                           "ItemData=0x68030008;Refresh=0x60030014;RemoveItem=0x60030015;Listindex=0x68030007;"
                           "Listcount=0x68030006;Enabled=0x68030005;List=0x68030004;Text=0x68030003;"
                           "Font=0x68030002;SelCount=0x68030001;Selected=0x68030000")
    Q_CLASSINFO("EventIds", "Click=1;dblClick=2;MouseDown=3;MouseUp=4")
    Q_CLASSINFO("Help.Enabled",
                "Restituisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati dall'utente.")
    Q_CLASSINFO("Help.Font", "Restituisce un oggetto Font")
    Q_CLASSINFO("Hidden", "Listindex")
    Q_PROPERTY(QVariant NewIndex READ NewIndex)
    Q_PROPERTY(int MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(QString Listindex READ Listindex WRITE setListindex)
    Q_PROPERTY(QString Listcount READ Listcount)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(int SelCount READ SelCount)

public:
    explicit XpListBox(QWidget* parent = nullptr);

    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    Q_INVOKABLE void Clear();
    Q_INVOKABLE void AddItem(const QVariant& item);
    Q_INVOKABLE void AddItem(const QVariant& item, int index);
    QVariant NewIndex() const { return QVariant::fromValue(short(newIndex_[multiSelect_])); }
    int MultiSelect() const { return multiSelect_; }
    void setMultiSelect(int v);
    Q_INVOKABLE int ItemData(int index);
    Q_INVOKABLE void setItemData(int index, int value);
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void RemoveItem(int index);
    QString Listindex() const;
    void setListindex(const QString& v);
    QString Listcount() const;
    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool v);
    Q_INVOKABLE QString List(int index);
    Q_INVOKABLE void setList(int index, const QString& text);
    QString Text() const;
    QFont Font() const;
    void setFontProperty(const QFont& f);
    int SelCount() const;
    Q_INVOKABLE bool Selected(int index);
    Q_INVOKABLE void setSelected(int index, bool on);

    QListWidget* innerList() const { return lists_[multiSelect_]; }
    // The height of a list box asked for `requested` pixels, rounded down to whole lines
    // (at least one) inside its frame.
    static int wholeLineHeight(int requested, int lineHeight, int frameWidth);
    // The height of one line of the inner list box in its font.
    static int lineHeight(const QListWidget& list);

signals:
    void Click();
    void dblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPass();
    bool checkIndex(int index, int error);

    int multiSelect_ = 0;
    bool snapping_ = false;
    QWidget* picture1_;
    std::array<QListWidget*, 3> lists_{};
    std::array<int, 3> newIndex_{{-1, -1, -1}};
};

}  // namespace sv::velumkit
