#pragma once
// The option groups of drawn buttons: one group per container, its members in joining order.
// Members are held as guarded pointers in one registry of live buttons, so a button that is
// destroyed without leaving never leaves a dangling entry behind: the group drops it the next
// time it is read. The group owns no member.

#include <QList>
#include <QObject>
#include <QPointer>

namespace sv {

class DrawnButtonOptionGroup {
public:
    static void join(QObject* container, QObject* member);
    // Removes the member; the later members move up one place. An empty group disappears.
    static void leave(QObject* container, QObject* member);
    // The live members of the container's group in joining order (empty when none).
    static QList<QObject*> members(QObject* container);
    static int count(QObject* container) { return int(members(container).size()); }
};

}  // namespace sv
