// The help texts a property browser shows for the members of each control.

#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpComboBox.h"
#include "controls/velumkit/XpCommandButton.h"
#include "controls/velumkit/XpFrame.h"
#include "controls/velumkit/XpLabel.h"
#include "controls/velumkit/XpListBox.h"
#include "controls/velumkit/XpOptionButton.h"
#include "controls/velumkit/XpTextBox.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;

// Help is looked up per control and member, since the same member can read differently: Font on
// the combo box and Font on the list box have separate texts. A shared table keyed by member name
// alone would fail here.
TEST(MemberHelp, EachControlNamesItsMembersInItsOwnWords) {
    // The controls get no site and are never shown, so help must be available from a bare object.
    // They are still widgets and need a QApplication to exist first.
    XpCommandButton button;
    XpTextBox text;
    XpCheckBox check;
    XpOptionButton option;
    XpComboBox combo;
    XpListBox list;
    XpLabel label;
    XpFrame frame;
    struct Case {
        // Held as a plain QObject so that controls of different classes fit in one table; the
        // pointers refer to the locals above.
        const QObject* control;
        const char* member;
        const char* help;
    };
    // The texts are compared character by character, spelling included, so rewording one here also
    // needs the same change in the control.
    const Case cases[] = {
        {&button, "Enabled", "Restituisce o imposta se il controllo è abilitato."},
        {&button, "icosemaforo", "Restituisce o imposta un semaforo sul controllo (Verde, Giallo o Rosso)."},
        {&button, "PicturePosition", "restituisce o imposta la Posizione dell'immafine rispetto al testo."},
        {&button, "Caption", ""},
        {&text, "Enabled",
         "Restituisce o imposta un valore che determina se un oggetto è in grado di rispoondere agli eventi generati "
         "dall'utente."},
        {&text, "BackColor",
         "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione del testo in un oggtto."},
        {&text, "Text", ""},
        {&check, "Enabled",
         "Restutuisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati "
         "dallutente."},
        {&check, "Caption",
         "Restituisce o imposta il testo visualizzato sulla barra del titolo o sotto li'icona di un oggetto"},
        {&option, "BackColor",
         "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione di testo e grafica di un "
         "oggetto."},
        {&combo, "Font", "Restituisce o imposta un oggetto font."},
        {&list, "Font", "Restituisce un oggetto Font"},
        {&list, "Enabled",
         "Restituisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati "
         "dall'utente."},
        {&label, "BorderStyle", "Restituisce o imposta lo stile del bordo si un oggetto."},
        {&label, "Caption", ""},
        {&frame, "BackColor",
         "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione di testo e grafica in un "
         "oggetto."},
    };
    // Member names are plain ASCII, but the help texts contain accented letters, so they are
    // decoded as UTF-8 and this source must stay saved in that encoding. The class name in the
    // message tells which control failed, as several share member names.
    for (const Case& c : cases)
        EXPECT_EQ(LateBound::helpString(c.control, QString::fromLatin1(c.member)), QString::fromUtf8(c.help))
            << c.control->metaObject()->className() << "." << c.member;
}
