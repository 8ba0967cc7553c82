#pragma once
// The binary contract between a control library and its hosts. A library exports, as
// extern "C":
//   int DllRegisterServer();              writes one manifest per class (0 on success)
//   int DllUnregisterServer();            removes them
//   int DllGetClassObject(const char* classId, void** factory);   a ControlFactory*
//   int DllCanUnloadNow();                0 when no control of the library is alive, else 1
// Hosts test these results by value, so the numbers are fixed: 0 success, 1 "false" (the
// call worked and its answer is no, as DllCanUnloadNow with a control still alive), negative
// numbers failures.

#include <QString>

class QWidget;

namespace sv {

class Control;

namespace ControlResult {
inline constexpr int Ok = 0;
inline constexpr int False = 1;
inline constexpr int ClassNotAvailable = static_cast<int>(0x80040111u);
inline constexpr int InvalidArgument = static_cast<int>(0x80070057u);
inline constexpr int CannotRegister = static_cast<int>(0x80040201u);
}  // namespace ControlResult

class ControlFactory {
public:
    virtual ~ControlFactory() = default;
    virtual QString classId() const = 0;
    virtual QString progId() const = 0;
    // A new control, not yet given a site or properties; owned by parent (or the caller).
    virtual Control* createInstance(QWidget* parent) = 0;
};

using DllRegisterServerFn = int (*)();
using DllUnregisterServerFn = int (*)();
using DllGetClassObjectFn = int (*)(const char* classId, void** factory);
using DllCanUnloadNowFn = int (*)();

}  // namespace sv
