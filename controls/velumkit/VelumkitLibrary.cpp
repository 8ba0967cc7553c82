/*
 * Describes the control library to its host: which classes it can create and which named constants
 * it publishes. The class table pairs each control's identity strings with a factory, and the
 * enumerations are turned into a JSON array. Both are built once, when instance() is first called,
 * and handed to a single ControlLibrary object that later calls share.
 */
#include "controls/velumkit/VelumkitLibrary.h"

#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpComboBox.h"
#include "controls/velumkit/XpCommandButton.h"
#include "controls/velumkit/XpFrame.h"
#include "controls/velumkit/XpLabel.h"
#include "controls/velumkit/XpListBox.h"
#include "controls/velumkit/XpOptionButton.h"
#include "controls/velumkit/XpTextBox.h"

#include <QJsonObject>

namespace sv::velumkit {

namespace {
// Gives all table entries the same factory signature: the lambda captures nothing and returns a
// new T as a Control pointer. The widget gets the host's parent, so Qt's parent-child ownership
// applies when that parent is not null.
template <class T>
std::function<Control*(QWidget*)> maker() {
    return [](QWidget* parent) -> Control* { return new T(parent); };
}
}  // namespace

// Each row holds the class name, three GUID strings, a member name and the factory, in that order.
// The member name agrees with the DefaultMember class info of the control, such as Value for
// xpCheckBox and Text for xpComboBox, so the two must be changed together; it is empty for the
// list box, label and frame.
QList<ControlLibrary::ClassEntry> VelumkitLibrary::classTable() {
    return {
        {"xpCommandButton", "{1DD3DF84-DBBB-4C10-ACFD-A5DA8E7CAE65}", "{F12655CB-269C-44FB-831A-B43A1AE3D228}",
         "{017F337C-F350-4334-B6B4-F5A7C0F99934}", "Caption", maker<XpCommandButton>()},
        {"xpTextBox", "{60388334-5F34-4E5A-B669-F248F7326191}", "{05620B85-2C2A-474D-9599-0D1B92D1CAAB}",
         "{E0A77C19-7138-41B1-927A-D50B6156F2E8}", "Text", maker<XpTextBox>()},
        {"xpCheckBox", "{884E8056-97D4-4F1F-9BE1-4A9DF81B208E}", "{C3AD4567-F632-46FD-900B-43BF8ACFEC0F}",
         "{C10FF308-C261-4526-846F-C8B8D8320DA0}", "Value", maker<XpCheckBox>()},
        {"xpOptionButton", "{70920E23-7AA5-4A5F-85CF-BC018955684F}", "{1BBE6F7E-0226-4510-A0B2-CD254CE16368}",
         "{5FE41AC2-0809-4E5B-BC46-7D20FAB09EAF}", "Value", maker<XpOptionButton>()},
        {"xpComboBox", "{3E3F9001-7244-4058-9FE6-FD6AD7444014}", "{480572DE-A0F2-40AB-B01A-B805E0518DCD}",
         "{086B77B3-FF54-4BE9-8C0B-8555241255D9}", "Text", maker<XpComboBox>()},
        {"xpListBox", "{6C97F6C3-2F29-4068-872D-EC7A0B142704}", "{86465543-25E8-4B50-83D0-EFB38F33DF9A}",
         "{D857D306-CD35-48B2-9B50-83BFAA6E0B3A}", "", maker<XpListBox>()},
        {"xpLabel", "{7E1A0762-0853-4EC9-A95E-85875266B24F}", "{3DFBF7C5-D954-4CB5-A512-0B8E99CBE3B1}",
         "{BAECE79C-70B7-4243-9D06-A966177FDF05}", "", maker<XpLabel>()},
        {"xpFrame", "{1874F689-74D5-48A1-9B6E-4611633AB59D}", "{AE2CA435-4E4F-40EC-B254-33651E123093}",
         "{FB019663-CB24-48E3-AD4C-455F11CD6BDF}", "", maker<XpFrame>()},
    };
}

QJsonArray VelumkitLibrary::enumerations() {
    struct Member {
        const char* name;
        int value;
    };
    struct Enumeration {
        const char* name;
        std::initializer_list<Member> members;
    };
    // The numbers are written out because they need not be consecutive: ButtonTypes goes from 9
    // for Office XP straight to 11 for Transparent. The initializer lists do not own their
    // elements, which live only as long as this local table, so the JSON is built before
    // returning.
    const Enumeration table[] = {
        {"ButtonTypes", {{"Windows 16-bit", 1}, {"Windows 32-bit", 2}, {"Windows XP", 3}, {"Mac", 4},
                         {"Java metal", 5}, {"Netscape 6", 6}, {"Simple Flat", 7}, {"Flat Highlight", 8},
                         {"Office XP", 9}, {"Transparent", 11}, {"3D Hover", 12}, {"Oval Flat", 13},
                         {"KDE 2", 14}, {"ToolBar", 15}}},
        {"ColorTypes", {{"Use Windows", 1}, {"Custom", 2}, {"Force Standard", 3}, {"Use Container", 4}}},
        {"PicPositions", {{"cbLeft", 0}, {"cbRight", 1}, {"cbTop", 2}, {"cbBottom", 3}, {"cbBackground", 4}}},
        {"fx", {{"cbNone", 0}, {"cbEmbossed", 1}, {"cbEngraved", 2}, {"cbShadowed", 3}}},
        {"cbSemaforo", {{"ICSNessuno", 0}, {"ICSRosso", 1}, {"ICSGiallo", 2}, {"ICSVerde", 3}}},
        {"txtInputType", {{"alfanumerico_normale", 0}, {"Alfanumerico_Maiuscolo", 1}, {"Alfabetico_Normale", 2},
                          {"Alfabetico_Maiuscolo", 3}, {"Numerico", 4}, {"Valuta", 5}, {"Percentuale", 6}}},
        {"mltLine", {{"No", 0}, {"Si", 1}}},
        {"AlnCst", {{"alnSinistra", 0}, {"alnDestra", 1}, {"alnCentro", 2}}},
        {"Stato", {{"DSUnchecked", 0}, {"DSChecked", 1}, {"DSMixed", 2}}},
        {"cbAlignment", {{"cbSinistra", 0}, {"cbDestra", 1}}},
        {"cbStyle", {{"DropDown_Combo", 0}, {"Simple_Combo", 1}, {"DropDown_List", 2}}},
        {"mlnVar", {{"No", 0}, {"Semplice", 1}, {"Estesa", 2}}},
        {"BorderStyleType", {{"LBLNessuno", 0}, {"LBLSingolo", 1}}},
        {"BackStyleTYpe", {{"LBLTrasparente", 0}, {"LBLOpaco", 1}}},
        {"AlnVert", {{"LBLAlto", 0}, {"LBLCentro", 1}, {"lblBasso", 2}}},
    };
    QJsonArray result;
    for (const Enumeration& e : table) {
        QJsonArray members;
        for (const Member& m : e.members) members.append(QJsonObject{{"name", m.name}, {"value", m.value}});
        result.append(QJsonObject{{"name", e.name}, {"members", members}});
    }
    return result;
}

// The function-local static is constructed on the first call, and the language makes that
// construction thread-safe.
ControlLibrary& VelumkitLibrary::instance() {
    static ControlLibrary library(kName, kLibraryId, kVersion, classTable(), enumerations());
    return library;
}

}  // namespace sv::velumkit
