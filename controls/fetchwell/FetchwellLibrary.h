#pragma once
// The Fetchwell type library: identity and class table, shared by the exported entry points
// and by hosts that link the control directly.

#include "controls/host/ControlLibrary.h"

namespace sv::fetchwell {

class FetchwellLibrary {
public:
    static constexpr const char* kName = "Fetchwell";
    static constexpr const char* kLibraryId = "{907484C9-F79D-44D2-9B4A-D807E266FA3D}";
    static constexpr const char* kVersion = "2.0";

    static ControlLibrary& instance();
    static QList<ControlLibrary::ClassEntry> classTable();
    static QJsonArray enumerations();
};

}  // namespace sv::fetchwell
