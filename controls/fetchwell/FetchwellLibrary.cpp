/*
 * Describes the library to its host: one creatable class, the protocol constants, and the single
 * ControlLibrary object that joins them with the library's identity.
 */
#include "controls/fetchwell/FetchwellLibrary.h"

#include "controls/fetchwell/Downloader.h"

#include <QJsonObject>

namespace sv::fetchwell {

// The factory returns a new control with the given parent, which owns it through Qt when it is not
// null.
QList<ControlLibrary::ClassEntry> FetchwellLibrary::classTable() {
    return {
        {"Downloader", "{E98C7A1D-BFB2-4F25-8BB0-FC310C5006A6}", "{4A2095E3-F1C8-47AF-89EA-8DAA75B680A0}",
         "{5C64E7D1-4280-44A0-916A-CC73F896F0D7}", "",
         [](QWidget* parent) -> Control* { return new Downloader(parent); }},
    };
}

// The transfer component's protocol enumeration, whose values Protocol takes.
QJsonArray FetchwellLibrary::enumerations() {
    QJsonArray members;
    const std::pair<const char*, int> table[] = {{"icUnknown", 0}, {"icDefault", 1}, {"icFTP", 2},
                                                 {"icReserved", 3}, {"icHTTP", 4}, {"icHTTPS", 5}};
    for (const auto& [name, value] : table) members.append(QJsonObject{{"name", name}, {"value", value}});
    return {QJsonObject{{"name", "ProtocolConstants"}, {"members", members}}};
}

// The local static is built on the first call, even when threads race for it, and every later call
// returns the same object.
ControlLibrary& FetchwellLibrary::instance() {
    static ControlLibrary library(kName, kLibraryId, kVersion, classTable(), enumerations());
    return library;
}

}  // namespace sv::fetchwell
