// The four entry points of the Velumkit shared library; nothing else is exported.

#include "controls/velumkit/VelumkitLibrary.h"

#define SV_EXPORT extern "C" __attribute__((visibility("default")))

using sv::velumkit::VelumkitLibrary;

SV_EXPORT int DllRegisterServer() {
    return VelumkitLibrary::instance().registerServer(
        sv::ControlLibrary::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

SV_EXPORT int DllUnregisterServer() { return VelumkitLibrary::instance().unregisterServer(); }

SV_EXPORT int DllGetClassObject(const char* classId, void** factory) {
    return VelumkitLibrary::instance().getClassObject(classId, factory);
}

SV_EXPORT int DllCanUnloadNow() { return VelumkitLibrary::instance().canUnloadNow(); }
