/*
 * Declares a text control that keeps two inner boxes alive and uses one at a time, picked by
 * multiLine_. Property setters store a field, report it and mostly run layoutPass(), which carries
 * the fields over to the box in use. Typed keys and focus changes come back through eventFilter(),
 * and the text signals of the boxes become Change. The visible text belongs to the inner box;
 * storedText_ is a copy that Text() brings up to date on reading.
 */
#pragma once
// xpTextBox: a single-line or multi-line text box in a flat border, with an input filter by
// input type and output masks for the numeric types.

#include "controls/host/Control.h"

class QLineEdit;
class QTextEdit;

namespace sv::velumkit {

class XpTextBox : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpTextBox")
    Q_CLASSINFO("DefaultMember", "Text")
    Q_CLASSINFO("DispIds",
                "Text=0;InputType=0x6803000F;OutputMskValuta=0x6803000E;OutputMskNumerico=0x6803000D;"
                "OutputMskPercentuale=0x6803000C;SelWhenFocus=0x6803000B;Font=0x6803000A;SelStart=0x68030009;"
                "SelLength=0x68030008;Enabled=0x68030007;Locked=0x68030006;PasswordChar=0x68030005;"
                "Alignment=0x68030004;MultiLine=0x68030003;BackColor=0x68030002;ForeColor=0x68030001;"
                "MaxLength=0x68030000")
    Q_CLASSINFO("EventIds", "KeyPress=1;Change=2")
    Q_CLASSINFO("Help.InputType", "Restituisce o imposta Il tipo di dati da accettare come input.")
    Q_CLASSINFO("Help.OutputMskValuta",
                "Restituisce o imposta la maschera di output quando InputType è impostato a Valuta.")
    Q_CLASSINFO("Help.OutputMskNumerico",
                "Restituisce o imposta la maschera di output quando InputType è impostato a Numerico.")
    Q_CLASSINFO("Help.OutputMskPercentuale",
                "Restituisce o imposta la maschera di output quando InputType è impostato a Percentuale.")
    Q_CLASSINFO("Help.SelWhenFocus",
                "Restituisce o imposta un valore che indica se al momento di getfocus il campo va selezionato o no.")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta il Font dell'Oggetto.")
    Q_CLASSINFO("Help.Enabled",
                "Restituisce o imposta un valore che determina se un oggetto è in grado di rispoondere agli eventi generati dall'utente.")
    Q_CLASSINFO("Help.Locked", "Determina se un controllo può essere modificabile.")
    Q_CLASSINFO("Help.PasswordChar", "Restituisce o imposta il carattere password")
    Q_CLASSINFO("Help.Alignment",
                "Restituisce o imposta il valore dell'allineamento del testo in un controllo.")
    Q_CLASSINFO("Help.MultiLine",
                "Restituisce o imposta un valore che determina se è possibile inserire righe multiple di testo in un controllo.")
    Q_CLASSINFO("Help.BackColor",
                "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione del testo in un oggtto.")
    Q_CLASSINFO("Help.ForeColor",
                "Restituisce o imposta il colore di primopiano utilizzato per la visualizzazione del testo in un oggetto")
    Q_CLASSINFO("Help.MaxLength",
                "Restituisce o imposta il numero massimo di caratteri che è possibile immettere in un controllo.")
    Q_CLASSINFO("Hidden", "SelLength")
    Q_PROPERTY(QVariant Text READ Text WRITE setText)
    Q_PROPERTY(int InputType READ InputType WRITE setInputType)
    Q_PROPERTY(QString OutputMskValuta READ OutputMskValuta WRITE setOutputMskValuta)
    Q_PROPERTY(QString OutputMskNumerico READ OutputMskNumerico WRITE setOutputMskNumerico)
    Q_PROPERTY(QString OutputMskPercentuale READ OutputMskPercentuale WRITE setOutputMskPercentuale)
    Q_PROPERTY(bool SelWhenFocus READ SelWhenFocus WRITE setSelWhenFocus)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)

public:
    // These masks serve as starting values, as the fallback on loading and as the default on
    // saving, so all three stay equal.
    static inline const QString kDefaultCurrencyMask = QStringLiteral("€ #,##0.00");
    static inline const QString kDefaultNumberMask = QStringLiteral("#,##0");
    static inline const QString kDefaultPercentMask = QStringLiteral("0.00%");

    explicit XpTextBox(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    // Any ambient change reruns the full layout pass, which also takes the tool tip from the site
    // anew.
    void ambientChanged(const QString&) override { layoutPass(); }

    // Not const: reading copies the text of the inner box into storedText_.
    QVariant Text();
    void setText(const QVariant& value);
    int InputType() const { return inputType_; }
    void setInputType(int v);
    QString OutputMskValuta() const { return maskCurrency_; }
    void setOutputMskValuta(const QString& v);
    QString OutputMskNumerico() const { return maskNumber_; }
    void setOutputMskNumerico(const QString& v);
    QString OutputMskPercentuale() const { return maskPercent_; }
    void setOutputMskPercentuale(const QString& v);
    bool SelWhenFocus() const { return selWhenFocus_; }
    void setSelWhenFocus(bool v);
    QFont Font() const { return font_; }
    void setFontProperty(const QFont& f);
    // Takes a variant so that a value that is no number can be refused with an error instead of
    // turning into 0.
    Q_INVOKABLE void setSelStart(const QVariant& v);
    // Counts characters in the box in use; a line break in a multi-line selection counts as one.
    int SelLength() const;
    void setSelLength(int v);
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool v);
    bool Locked() const { return locked_; }
    void setLocked(bool v);
    QString PasswordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& v);
    int Alignment() const { return alignment_; }
    void setAlignment(int v);
    int MultiLine() const { return multiLine_; }
    void setMultiLine(int v);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint v);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint v);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int v);

    // The mask of the current input type (empty for the text types).
    QString currentMask() const;
    QString innerText() const;
    QWidget* innerBox() const;

signals:
    // Slots may write through the pointer: 0 drops the key, another code replaces the typed
    // character. It points to a local variable, so the slot must run during the emission.
    void KeyPress(short* KeyAscii);
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // May run as often as needed: equal text and an equal length limit are left alone, so the
    // caret stays put.
    void layoutPass();
    void setInnerText(const QString& text);
    QString formatWithMask(const QString& text) const;
    // Returns true when the key is used up here, false when the inner box should still handle it.
    bool handleKey(QKeyEvent* event);

    // Both boxes are children of this widget, which deletes them; neither pointer is replaced
    // after construction.
    QLineEdit* single_;
    QTextEdit* multi_;
    // The text last set, loaded or read through the property; writeProperties() saves this copy.
    QString storedText_;
    int multiLine_ = 0;
    // 0 is left, 1 right, 2 centred.
    int alignment_ = 0;
    // At most one character when set through the property; empty shows plain text. It works on the
    // single-line box only.
    QString passwordChar_;
    // Applied to the inner box, not to this widget, so the border is painted from the state of
    // that box.
    bool enabled_ = true;
    bool locked_ = false;
    uint foreColor_ = 0x80000008;
    uint backColor_ = 0x80000005;
    QFont font_;
    // 0 means that no limit is asked for; otherwise 1 to 32767.
    int maxLength_ = 0;
    // Kept within 0 to 6; the numeric types among them bring in the masks and a zero for empty
    // text.
    int inputType_ = 0;
    QString maskCurrency_ = kDefaultCurrencyMask;
    QString maskNumber_ = kDefaultNumberMask;
    QString maskPercent_ = kDefaultPercentMask;
    bool selWhenFocus_ = true;
};

}  // namespace sv::velumkit
