/*
 * Reads and writes the arguments of a signal through Qt's raw argument array, using the signal's
 * declared parameter types to interpret each slot. Slot 0 is for the return value, so argument i
 * is in argv_[i + 1].
 */
#include "controls/host/EventArgs.h"

namespace sv {

namespace {
// "int*" gives the type int; a name unknown to the meta-type system gives an invalid type, which
// callers must test.
QMetaType pointeeType(const QMetaMethod& m, int i) {
    QByteArray type = m.parameterTypes().value(i);
    if (type.endsWith('*')) type.chop(1);
    return QMetaType::fromName(type.trimmed());
}
}  // namespace

bool EventArgs::isByReference(int i) const {
    return i >= 0 && i < count() && signal_.parameterTypes().value(i).endsWith('*');
}

QVariant EventArgs::value(int i) const {
    if (i < 0 || i >= count()) return {};
    if (isByReference(i)) {
        const QMetaType type = pointeeType(signal_, i);
        // The slot holds the address of the pointer argument, so one more dereference reaches the
        // caller's variable.
        void* target = *reinterpret_cast<void**>(argv_[i + 1]);
        if (!type.isValid() || !target) return {};
        return QVariant(type, target);
    }
    return QVariant(signal_.parameterMetaType(i), argv_[i + 1]);
}

bool EventArgs::set(int i, const QVariant& value) const {
    if (!isByReference(i)) return false;
    const QMetaType type = pointeeType(signal_, i);
    void* target = *reinterpret_cast<void**>(argv_[i + 1]);
    if (!type.isValid() || !target) return false;
    QVariant converted = value;
    // A QVariant target takes the value as it is, with no conversion.
    if (type == QMetaType::fromType<QVariant>()) {
        *static_cast<QVariant*>(target) = value;
        return true;
    }
    if (!converted.convert(type)) return false;
    // The variable already holds a live object, so it is destroyed before the new value is built
    // in its place. Conversion comes first, so a failed one leaves the variable untouched.
    type.destruct(target);
    type.construct(target, converted.constData());
    return true;
}

}  // namespace sv
