#pragma once
// Base of a control library's design-time property page: the controls selected in the
// designer, the page's changed flag (which enables the frame's Apply), and the apply and
// selection-changed notifications. A page is created through the registry like a control, so
// a frame reaches these members by name (LateBound), never by casting.

#include "controls/host/Control.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

namespace sv {

class PropertyPage : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Changed READ Changed WRITE setChanged NOTIFY ChangedStateChanged)

public:
    explicit PropertyPage(QWidget* parent = nullptr);

    // The controls selected in the designer, each as a QObject* variant.
    Q_INVOKABLE void setSelectedControls(const QVariantList& controls);
    QList<QObject*> selectedControls() const;

    bool Changed() const { return changed_; }
    void setChanged(bool on);

    // The frame's notifications.
    Q_INVOKABLE void ApplyChanges() { applyChanges(); }
    Q_INVOKABLE void SelectionChanged() { selectionChanged(); }

signals:
    void ChangedStateChanged(bool changed);

protected:
    virtual void applyChanges() {}
    virtual void selectionChanged() {}

private:
    QList<QPointer<QObject>> selected_;
    bool changed_ = false;
};

}  // namespace sv
