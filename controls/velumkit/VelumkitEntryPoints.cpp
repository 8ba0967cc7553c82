// The four entry points of the Velumkit shared library; nothing else is exported.

#include "controls/host/ControlEntryPoints.h"
#include "controls/velumkit/VelumkitLibrary.h"

SV_CONTROL_LIBRARY_ENTRY_POINTS(sv::velumkit::VelumkitLibrary)
