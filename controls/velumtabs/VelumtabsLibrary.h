#pragma once
// The Velumtabs type library: identity, class table (the tab strip and its property page) and
// enumeration, shared by the exported entry points and by hosts that link the classes directly.

#include "controls/host/ControlLibrary.h"

namespace sv::velumtabs {

class VelumtabsLibrary {
public:
    static constexpr const char* kName = "Velumtabs";
    static constexpr const char* kLibraryId = "{D67BE30F-C6A3-48F0-81AC-0CFF8ED351F0}";
    static constexpr const char* kVersion = "4.0";
    static constexpr const char* kTabStripClassId = "{4BBA59D8-2746-448E-BA4F-FE3DD1E359A5}";
    static constexpr const char* kTabsPageClassId = "{E36A81E5-6285-478B-9799-1C9BBCBAB840}";

    static ControlLibrary& instance();
    static QList<ControlLibrary::ClassEntry> classTable();
    static QJsonArray enumerations();
};

}  // namespace sv::velumtabs
