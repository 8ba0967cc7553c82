#pragma once
// Reaching a control's members by name at run time, as a window does with a control it only
// knows by class identifier. Names compare without regard to case; the control's own members
// are preferred over the QWidget ones. Failures throw sv::Error: 438 for a member the object
// does not have, 13 for an argument of the wrong type, and any error the member raised.

#include "controls/host/EventArgs.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace sv {

class LateBound {
public:
    using Handler = std::function<void(const EventArgs&)>;

    static QVariant get(QObject* object, const QString& name, const QVariantList& args = {});
    static void set(QObject* object, const QString& name, const QVariant& value, const QVariantList& args = {});
    static QVariant call(QObject* object, const QString& name, const QVariantList& args = {});

    // By dispatch identifier (the "DispIds" class info of the control).
    static QString memberName(const QObject* object, int dispId);
    static QVariant getById(QObject* object, int dispId, const QVariantList& args = {});
    static void setById(QObject* object, int dispId, const QVariant& value, const QVariantList& args = {});

    static bool hasMember(const QObject* object, const QString& name);

    // The help text a property browser shows for a member (the control's "Help.<member>"
    // class info, name compared without regard to case); empty when it has none.
    static QString helpString(const QObject* object, const QString& member);

    // Runs handler on every raise of the named event, before the raise returns (a direct
    // connection). The connection ends with context or the object.
    static QMetaObject::Connection connect(QObject* object, const QString& event, QObject* context, Handler handler);
};

}  // namespace sv
