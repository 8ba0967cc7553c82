// The four entry points of the Velumtabs shared library; nothing else is exported.

#include "controls/velumtabs/VelumtabsLibrary.h"

// extern "C" keeps the names unmangled, so a host can look them up by name.
#define SV_EXPORT extern "C" __attribute__((visibility("default")))

using sv::velumtabs::VelumtabsLibrary;

// Passes its own address because that surely lies inside this library, which lets libraryPathOf
// find the file to register.
SV_EXPORT int DllRegisterServer() {
    return VelumtabsLibrary::instance().registerServer(
        sv::ControlLibrary::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

SV_EXPORT int DllUnregisterServer() { return VelumtabsLibrary::instance().unregisterServer(); }

SV_EXPORT int DllGetClassObject(const char* classId, void** factory) {
    return VelumtabsLibrary::instance().getClassObject(classId, factory);
}

SV_EXPORT int DllCanUnloadNow() { return VelumtabsLibrary::instance().canUnloadNow(); }
