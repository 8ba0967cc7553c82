#pragma once
// The four exported entry points of a control library, defined once for every library:
// SV_CONTROL_LIBRARY_ENTRY_POINTS(Library) in one source file of the shared library, where
// Library::instance() gives its ControlLibrary. Nothing else of the library is exported.

#include "controls/host/ControlLibrary.h"

#define SV_CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

#define SV_CONTROL_LIBRARY_ENTRY_POINTS(Library)                                                        \
    SV_CONTROL_EXPORT int DllRegisterServer() {                                                          \
        return Library::instance().registerServer(                                                       \
            sv::ControlLibrary::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));       \
    }                                                                                                    \
    SV_CONTROL_EXPORT int DllUnregisterServer() { return Library::instance().unregisterServer(); }        \
    SV_CONTROL_EXPORT int DllGetClassObject(const char* classId, void** factory) {                       \
        return Library::instance().getClassObject(classId, factory);                                     \
    }                                                                                                    \
    SV_CONTROL_EXPORT int DllCanUnloadNow() { return Library::instance().canUnloadNow(); }
