#include "controls/drawn/DrawnButtonOptionGroup.h"

#include <QHash>

namespace sv {

namespace {
struct Group {
    QPointer<QObject> container;
    QList<QPointer<QObject>> members;
};
// Keyed by the container's address; the guarded container pointer tells a container made
// later at a reused address from the one the group was made for.
QHash<const QObject*, Group>& registry() {
    static QHash<const QObject*, Group> groups;
    return groups;
}

Group* find(QObject* container) {
    auto it = registry().find(container);
    if (it == registry().end()) return nullptr;
    if (it->container.isNull()) {
        registry().erase(it);
        return nullptr;
    }
    it->members.removeIf([](const QPointer<QObject>& m) { return m.isNull(); });
    if (it->members.isEmpty()) {
        registry().erase(it);
        return nullptr;
    }
    return &*it;
}
}  // namespace

void DrawnButtonOptionGroup::join(QObject* container, QObject* member) {
    if (!container || !member) return;
    Group* g = find(container);
    if (!g) {
        g = &registry()[container];
        g->container = container;
    }
    g->members.append(member);
}

void DrawnButtonOptionGroup::leave(QObject* container, QObject* member) {
    Group* g = container ? find(container) : nullptr;
    if (!g) return;
    g->members.removeOne(member);
    if (g->members.isEmpty()) registry().remove(container);
}

QList<QObject*> DrawnButtonOptionGroup::members(QObject* container) {
    QList<QObject*> out;
    if (Group* g = container ? find(container) : nullptr)
        for (const auto& m : g->members) out.append(m.data());
    return out;
}

}  // namespace sv
