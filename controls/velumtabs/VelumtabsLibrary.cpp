/*
 * Hands out one shared ControlLibrary object, built from the header's constants, a class table and
 * one enumeration in JSON form. Each class entry carries a factory that makes the control under
 * the parent it is given.
 */
#include "controls/velumtabs/VelumtabsLibrary.h"

#include "controls/velumtabs/TabsPage.h"
#include "controls/velumtabs/XpTabStrip.h"

#include <QJsonObject>

namespace sv::velumtabs {

QList<ControlLibrary::ClassEntry> VelumtabsLibrary::classTable() {
    return {
        {"xpTabStrip", kTabStripClassId, "{6C81D581-1C0D-4B29-8468-6274C43263B3}",
         "{6960C467-569F-4354-A5FE-59D3FE546B5D}", "", [](QWidget* parent) -> Control* { return new XpTabStrip(parent); }},
        // The property page has an empty interface of its own and no events.
        {"Tabs", kTabsPageClassId, "", "", "", [](QWidget* parent) -> Control* { return new TabsPage(parent); }},
    };
}

QJsonArray VelumtabsLibrary::enumerations() {
    QJsonArray members;
    const std::pair<const char*, int> table[] = {{"tsAlto", 0}, {"tsSinistra", 1}, {"tsDestra", 2}, {"tsBasso", 3}};
    for (const auto& [name, value] : table) members.append(QJsonObject{{"name", name}, {"value", value}});
    return {QJsonObject{{"name", "eTabAlignment"}, {"members", members}}};
}

ControlLibrary& VelumtabsLibrary::instance() {
    // Built on the first call, once even when threads race for it; later calls return the same
    // object and do not read the tables again.
    static ControlLibrary library(kName, kLibraryId, kVersion, classTable(), enumerations());
    return library;
}

}  // namespace sv::velumtabs
