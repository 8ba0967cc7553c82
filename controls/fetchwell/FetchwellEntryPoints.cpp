// The four entry points of the Fetchwell shared library; nothing else is exported.

#include "controls/fetchwell/FetchwellLibrary.h"
#include "controls/host/ControlEntryPoints.h"

SV_CONTROL_LIBRARY_ENTRY_POINTS(sv::fetchwell::FetchwellLibrary)
