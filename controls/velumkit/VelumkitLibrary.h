#pragma once
// The Velumkit type library: identity, class table and enumerations, shared by the exported
// entry points and by hosts that link the controls directly.

#include "controls/host/ControlLibrary.h"

namespace sv::velumkit {

class VelumkitLibrary {
public:
    static constexpr const char* kName = "Velumkit";
    static constexpr const char* kLibraryId = "{9E84B96B-D8F2-4F20-8FB1-50807249B30F}";
    static constexpr const char* kVersion = "1.0";

    static ControlLibrary& instance();
    static QList<ControlLibrary::ClassEntry> classTable();
    static QJsonArray enumerations();
};

}  // namespace sv::velumkit
