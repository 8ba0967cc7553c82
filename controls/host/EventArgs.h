#pragma once
// The arguments of a control event as a late-bound handler sees them. Arguments declared as
// pointers are passed by reference: ref<T>(i) gives the caller's variable, which the handler
// may change before the event returns.

#include <QMetaMethod>
#include <QVariant>

namespace sv {

class EventArgs {
public:
    EventArgs(const QMetaMethod& signal, void** argv) : signal_(signal), argv_(argv) {}

    QString name() const { return QString::fromLatin1(signal_.name()); }
    int count() const { return signal_.parameterCount(); }
    bool isByReference(int i) const;
    QVariant value(int i) const;  // the value (through the pointer for by-reference ones)

    template <class T>
    T* ref(int i) const {
        if (i < 0 || i >= count()) return nullptr;
        if (isByReference(i)) return *reinterpret_cast<T**>(argv_[i + 1]);
        return reinterpret_cast<T*>(argv_[i + 1]);
    }
    // Assigns a by-reference argument from a variant converted to its type; false otherwise.
    bool set(int i, const QVariant& value) const;

private:
    QMetaMethod signal_;
    void** argv_;
};

}  // namespace sv
