/*
 * Declares a toggle whose state is one integer from 0 to 2. The base class supplies glyph and
 * label, and the overrides here supply the state, the picture for it, the layout and the reaction
 * to a click. Value is the property through which a host reads and changes the state.
 */
#pragma once
// xpCheckBox: a three-state check box (unchecked, checked, mixed) with XP glyphs.

#include "controls/velumkit/GlyphToggle.h"

namespace sv::velumkit {

// DispIds gives Value the id 0, the id COM reserves for the default member, in line with
// DefaultMember.
class XpCheckBox : public GlyphToggle {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpCheckBox")
    Q_CLASSINFO("DefaultMember", "Value")
    Q_CLASSINFO("DispIds", "Alignment=0x68030005;Value=0;Enabled=0x68030004;Caption=0x68030003;"
                           "BackColor=0x68030002;ForeColor=0x68030001;Font=0x68030000")
    Q_CLASSINFO("EventIds", "Click=1;MouseDown=2;MouseMove=3;MouseUp=4;MouseOut=5")
    Q_CLASSINFO("Help.Enabled",
                "Restutuisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati dallutente.")
    Q_CLASSINFO("Help.Caption",
                "Restituisce o imposta il testo visualizzato sulla barra del titolo o sotto li'icona di un oggetto")
    Q_CLASSINFO("Help.BackColor",
                "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione di testo e grafica in un oggetto")
    Q_CLASSINFO("Help.ForeColor",
                "Restituisce o imposta il colore di primo piano utilizzato per la visualizzazione di testo e grafica in un oggetto")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta un oggetto Font.")
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    // setValue uses the first and last entry as its range limits, so the numbers must stay
    // consecutive; the library's Stato enumeration publishes the same ones.
    enum State { Unchecked = 0, Checked = 1, Mixed = 2 };
    explicit XpCheckBox(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    int Value() const { return value_; }
    void setValue(int v);

protected:
    // Reports -1 for a number outside the three states.
    int valuePart() const override { return value_ >= 0 && value_ <= 2 ? value_ : -1; }
    QImage glyphImage(int index) const override;
    void layoutChildren() override;
    void clicked() override;

private:
    int value_ = 0;
};

}  // namespace sv::velumkit
