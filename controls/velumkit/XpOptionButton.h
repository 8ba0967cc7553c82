/*
 * Declares a glyph toggle with a two-state value. The overrides of valuePart(), glyphImage(),
 * layoutChildren() and clicked() give the base class the state, picture, placement and click
 * action, while Value goes through setValue() so that the glyph and the siblings stay in step.
 */
#pragma once
// xpOptionButton: an option button with XP glyphs; setting Value true clears the other
// option buttons of the same container.

#include "controls/velumkit/GlyphToggle.h"

namespace sv::velumkit {

class XpOptionButton : public GlyphToggle {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpOptionButton")
    Q_CLASSINFO("DefaultMember", "Value")
    Q_CLASSINFO("DispIds", "Enabled=-514;Value=0;Alignment=0x68030002;Caption=-518;Font=0x68030001;"
                           "BackColor=0x68030000;ForeColor=-513")
    Q_CLASSINFO("EventIds", "Click=-600;KeyDown=-602;KeyPress=-603;KeyUp=-604;MouseOut=1;MouseDown=-605;"
                            "MouseMove=-606;MouseUp=-607")
    Q_CLASSINFO("Help.Enabled",
                "Restituisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati dall'utente.")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta un oggetto Font.")
    Q_CLASSINFO("Help.BackColor",
                "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione di testo e grafica di un oggetto.")
    Q_PROPERTY(bool Value READ Value WRITE setValue)

public:
    explicit XpOptionButton(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    bool Value() const { return value_; }
    void setValue(bool v);

signals:
    // The pointers lead to local variables of the key handlers, so a slot must be connected
    // directly and must not keep them.
    void KeyDown(short* KeyCode, short* Shift);
    void KeyPress(short* KeyAscii);
    void KeyUp(short* KeyCode, short* Shift);

protected:
    int valuePart() const override { return value_ ? 1 : 0; }
    QImage glyphImage(int index) const override;
    void layoutChildren() override;
    void clicked() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Written by setValue() alone after construction; a direct write would leave the glyph and the
    // siblings behind.
    bool value_ = false;
};

}  // namespace sv::velumkit
