/*
 * Holds the selection as guarded pointers, so a control deleted while the page is open drops out
 * of selectedControls, and signals the changed flag only when its value flips.
 */
#include "controls/host/PropertyPage.h"

namespace sv {

PropertyPage::PropertyPage(QWidget* parent) : Control(parent) {}

void PropertyPage::setSelectedControls(const QVariantList& controls) {
    selected_.clear();
    // Variants that hold no QObject pointer, or a null one, are skipped.
    for (const QVariant& v : controls)
        if (QObject* o = v.value<QObject*>()) selected_.append(o);
}

QList<QObject*> PropertyPage::selectedControls() const {
    QList<QObject*> result;
    for (const QPointer<QObject>& o : selected_)
        if (o) result.append(o.data());
    return result;
}

void PropertyPage::setChanged(bool on) {
    if (changed_ == on) return;
    changed_ = on;
    emit ChangedStateChanged(on);
}

}  // namespace sv
