/*
 * Turns member names given at run time into calls on Qt's meta-object. Reads and writes try a
 * matching property first and otherwise go through a method, which invoke calls with the arguments
 * converted to its parameter types; access by id first turns the id into a name and then takes the
 * same path. An error a control leaves behind during such an access is thrown once the access is
 * over. Events run the other way: connect ties a signal to an EventSink, which hands the raw
 * arguments to a handler.
 */
#include "controls/host/LateBound.h"

#include "controls/host/Control.h"
#include "core/Error.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QMetaClassInfo>
#include <array>

namespace sv {

namespace {

constexpr int kNoSuchMember = 438;
constexpr int kTypeMismatch = 13;
constexpr int kWrongArgumentCount = 450;

[[noreturn]] void fail(int number, const QString& text, const QObject* object) {
    throw Error(number, text.toStdString(),
                object ? std::string(object->metaObject()->className()) : std::string());
}

// The inherits check has to come before the static_cast: an object that is not a Control has no
// error to take and passes through.
void rethrowPending(QObject* object) {
    if (!object || !object->inherits("sv::Control")) return;
    if (auto e = static_cast<Control*>(object)->takeError())
        throw Error(e->number, e->description.toStdString(), e->source.toStdString());
}

// Qt numbers inherited properties before a class's own, so walking down from the top meets the
// most derived match first. That puts a control's own member ahead of a QWidget one of the same
// name.
int findProperty(const QMetaObject* meta, const QString& name) {
    for (int i = meta->propertyCount() - 1; i >= 0; --i)
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A negative argc accepts any parameter count; otherwise the count must match exactly. moc lists a
// method with default arguments once more for each shorter form, so a call that leaves them out
// still finds an entry.
QMetaMethod findMethod(const QMetaObject* meta, const QString& name, int argc, bool signal = false) {
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        const bool kindOk = signal ? m.methodType() == QMetaMethod::Signal
                                   : (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
        if (!kindOk || m.access() == QMetaMethod::Private) continue;
        if (argc >= 0 && m.parameterCount() != argc) continue;
        if (QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) == 0) return m;
    }
    return {};
}

// argv follows Qt's metacall layout: slot 0 for the result, arguments from slot 1. held owns the
// converted values and must outlive the call, since argv only points into it; its ten places are
// why more than ten parameters are refused.
QVariant invoke(QObject* object, const QMetaMethod& method, const QVariantList& args) {
    const int n = method.parameterCount();
    if (n > 10 || n != args.size()) fail(kWrongArgumentCount, "Wrong number of arguments or invalid property assignment", object);
    std::array<QVariant, 10> held;
    std::array<void*, 11> argv{};
    for (int i = 0; i < n; ++i) {
        QMetaType type = method.parameterMetaType(i);
        // A by-reference parameter ("uint&") takes a value of its type like any other.
        const QByteArray typeName = method.parameterTypeName(i);
        // What the method writes through such a reference lands in held, not in the caller's args.
        if (typeName.endsWith('&')) type = QMetaType::fromName(typeName.chopped(1));
        if (type == QMetaType::fromType<QVariant>()) {
            held[i] = args[i];
            argv[i + 1] = &held[i];
        } else {
            held[i] = args[i];
            // Converts in place: for an int parameter the string "12" becomes 12, while "abc" does
            // not convert and raises 13.
            if (held[i].metaType() != type && !held[i].convert(type)) fail(kTypeMismatch, "Type mismatch", object);
            argv[i + 1] = held[i].data();
        }
    }
    QVariant result;
    const QMetaType returnType = method.returnMetaType();
    const bool returnsVariant = returnType == QMetaType::fromType<QVariant>();
    // A method returning QVariant assigns a whole QVariant, so it gets result itself. Other types
    // get storage of their own type inside result, and void leaves slot 0 null.
    if (returnsVariant)
        argv[0] = &result;
    else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        argv[0] = result.data();
    }
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    rethrowPending(object);
    return result;
}

// Receives any signal through a slot index beyond its own methods and hands the raw
// arguments to a handler.
class EventSink : public QObject {
public:
    EventSink(QObject* parent, QMetaMethod signal, LateBound::Handler handler)
        : QObject(parent), signal_(signal), handler_(std::move(handler)) {}

    // EventSink declares no Q_OBJECT, so its method table is QObject's and this is the first index
    // past it. QObject::qt_metacall subtracts its own method count, so the slot arrives below as
    // id 0.
    static int slotIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void** argv) override {
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        if (id == 0 && handler_) handler_(EventArgs(signal_, argv));
        return -1;
    }

private:
    QMetaMethod signal_;
    LateBound::Handler handler_;
};

}  // namespace

bool LateBound::hasMember(const QObject* object, const QString& name) {
    if (!object) return false;
    const QMetaObject* meta = object->metaObject();
    return findProperty(meta, name) >= 0 || findMethod(meta, name, -1).isValid();
}

// Properties take no arguments, so with args only a method of that name and count is looked for. A
// property that cannot be read falls through to the same search.
QVariant LateBound::get(QObject* object, const QString& name, const QVariantList& args) {
    if (!object) fail(91, "Object variable not set", nullptr);
    const QMetaObject* meta = object->metaObject();
    if (args.isEmpty()) {
        const int p = findProperty(meta, name);
        if (p >= 0 && meta->property(p).isReadable()) {
            const QVariant value = meta->property(p).read(object);
            rethrowPending(object);
            return value;
        }
    }
    const QMetaMethod m = findMethod(meta, name, int(args.size()));
    if (!m.isValid()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    return invoke(object, m, args);
}

void LateBound::set(QObject* object, const QString& name, const QVariant& value, const QVariantList& args) {
    if (!object) fail(91, "Object variable not set", nullptr);
    const QMetaObject* meta = object->metaObject();
    if (args.isEmpty()) {
        const int p = findProperty(meta, name);
        if (p >= 0) {
            const QMetaProperty property = meta->property(p);
            if (!property.isWritable()) fail(383, "Property is read-only", object);
            QVariant converted = value;
            if (property.metaType() != QMetaType::fromType<QVariant>() && converted.metaType() != property.metaType() &&
                !converted.convert(property.metaType()))
                fail(kTypeMismatch, "Type mismatch", object);
            property.write(object, converted);
            rethrowPending(object);
            return;
        }
    }
    // The value goes last: setting List to "x" with the argument 2 calls setList(2, "x").
    QVariantList full = args;
    full.append(value);
    const QMetaMethod m = findMethod(meta, QStringLiteral("set") + name, int(full.size()));
    if (!m.isValid()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    invoke(object, m, full);
}

QVariant LateBound::call(QObject* object, const QString& name, const QVariantList& args) {
    if (!object) fail(91, "Object variable not set", nullptr);
    const QMetaMethod m = findMethod(object->metaObject(), name, int(args.size()));
    if (!m.isValid()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    return invoke(object, m, args);
}

// Looks the id up in a table of the form "A=5;B=0xFFFFFFFE"; the first matching entry wins, and
// entries without a name or a readable number are skipped.
QString LateBound::memberName(const QObject* object, int dispId) {
    if (!object) return {};
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo("DispIds");
    if (info < 0) return {};
    const QString table = QString::fromLatin1(meta->classInfo(info).value());
    for (const QString& entry : table.split(';', Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf('=');
        if (eq <= 0) continue;
        bool ok = false;
        const QString idText = entry.mid(eq + 1).trimmed();
        // Parsed in 64 bits because a negative id written in hex does not fit a signed int:
        // 0xFFFFFFFE reads as 4294967294, and the cast below makes it -2.
        const qlonglong id = idText.startsWith("0x", Qt::CaseInsensitive) ? idText.mid(2).toLongLong(&ok, 16)
                                                                          : idText.toLongLong(&ok, 10);
        if (ok && static_cast<int>(id) == dispId) return entry.left(eq).trimmed();
    }
    return {};
}

QString LateBound::helpString(const QObject* object, const QString& member) {
    if (!object) return {};
    const QMetaObject* meta = object->metaObject();
    const QString wanted = QStringLiteral("Help.") + member;
    // Walks from the last entry down, so a derived class's help text replaces an inherited one.
    for (int i = meta->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = meta->classInfo(i);
        if (wanted.compare(QLatin1String(info.name()), Qt::CaseInsensitive) == 0) return QString::fromUtf8(info.value());
    }
    return {};
}

// A null object has no member names, so it fails here with 438 rather than with the 91 of get.
QVariant LateBound::getById(QObject* object, int dispId, const QVariantList& args) {
    const QString name = memberName(object, dispId);
    if (name.isEmpty()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    return get(object, name, args);
}

void LateBound::setById(QObject* object, int dispId, const QVariant& value, const QVariantList& args) {
    const QString name = memberName(object, dispId);
    if (name.isEmpty()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    set(object, name, value, args);
}

QMetaObject::Connection LateBound::connect(QObject* object, const QString& event, QObject* context, Handler handler) {
    if (!object) fail(91, "Object variable not set", nullptr);
    const QMetaMethod signal = findMethod(object->metaObject(), event, -1, true);
    if (!signal.isValid()) fail(kNoSuchMember, "Object doesn't support this property or method", object);
    // The sink belongs to context, or to the object when there is none, and the connection ends
    // when that parent deletes it.
    auto* sink = new EventSink(context ? context : object, signal, std::move(handler));
    return QMetaObject::connect(object, signal.methodIndex(), sink, EventSink::slotIndex(), Qt::DirectConnection);
}

}  // namespace sv
