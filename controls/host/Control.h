#pragma once
// Base class of every hosted control: a QWidget with the container lifecycle
// (initProperties for a control placed anew, readProperties / writeProperties against a
// property bag, ambientChanged, terminate), a site for ambient and extender values, change
// reports, and a pending run-time error that late-bound callers turn into sv::Error.
//
// Members are reached by name through Qt's meta-object system: Q_PROPERTY for properties,
// Q_INVOKABLE for methods (a property with an index is a getter "Name(index)" and a setter
// "setName(index, value)"), signals for events (arguments passed by reference are pointers).
// Dispatch identifiers are declared with Q_CLASSINFO("DispIds", "Name=id;...") and
// Q_CLASSINFO("EventIds", ...).
//
// A control library links its own copy of this class, so a host must not qobject_cast a
// control it got from the registry: it keeps the Control* it was given, or tests
// inherits("sv::Control").

#include "controls/host/ControlSite.h"
#include "controls/host/PropertyBag.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace sv {

class Error;

class Control : public QWidget {
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr);
    ~Control() override;

    // The host installs the site before initProperties / readProperties.
    void setSite(std::shared_ptr<ControlSite> site);
    ControlSite& site() const { return *site_; }

    virtual void initProperties() {}
    virtual void readProperties(const PropertyBag& bag) { Q_UNUSED(bag); }
    virtual void writeProperties(PropertyBag& bag) const { Q_UNUSED(bag); }
    // A changed ambient value (system colours, display-as-default, tooltip): repaint by default.
    virtual void ambientChanged(const QString& name) { Q_UNUSED(name); update(); }
    virtual void terminate() {}

    // Run-time errors raised inside members (invalid index, invalid value). The member
    // leaves the control unchanged and records the error; LateBound throws it to the caller.
    struct PendingError {
        int number = 0;
        QString description;
        QString source;
    };
    void raiseError(int number, const QString& description);
    std::optional<PendingError> takeError();
    bool hasPendingError() const { return pendingError_.has_value(); }

    std::uint32_t translateColor(std::uint32_t ole) const { return site_->systemColors().translate(ole); }
    QColor oleColor(std::uint32_t ole) const { return SystemColors::toQColor(translateColor(ole)); }

protected:
    // Reports a change of a persisted property to the host.
    void propertyChanged(const QString& name) { site_->propertyChanged(name); }
    // Called once a new site is installed (ambient values may differ).
    virtual void siteChanged() {}

private:
    std::shared_ptr<ControlSite> site_;
    std::optional<PendingError> pendingError_;
};

}  // namespace sv
