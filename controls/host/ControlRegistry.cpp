/*
 * Turns the manifests in a folder into live controls. reload reads them into records_, find picks
 * a record by either kind of name, and create loads the library that record points to, asks it for
 * a factory and has the factory make the control. Loaded libraries are kept in libraries_ by path,
 * so classes from the same library share one entry. Registering and unregistering are static and
 * do not touch records_, so an existing registry sees the change only after reload.
 */
#include "controls/host/ControlRegistry.h"

#include "controls/host/Control.h"
#include "controls/host/ControlLibrary.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>

namespace sv {

namespace {

constexpr int kCannotCreate = 429;

// Every failure of the registry itself leaves through here with number 429, so callers tell the
// cases apart by the text alone.
[[noreturn]] void fail(const QString& text) {
    throw Error(kCannotCreate, text.toStdString(), errorSource("ControlRegistry"));
}

// Brings identifiers to one form for comparison: " ab12 " becomes "{AB12}", the same as "{ab12}".
QString normalisedClassId(QString id) {
    id = id.trimmed();
    if (!id.startsWith('{')) id = "{" + id + "}";
    return id.toUpper();
}

// Never returns null: a library that cannot be loaded throws with the loader's own message.
std::unique_ptr<QLibrary> openLibrary(const QString& path) {
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) fail(QStringLiteral("Cannot load control library %1: %2").arg(path, library->errorString()));
    return library;
}

}  // namespace

ControlRegistry::ControlRegistry() : ControlRegistry(ControlLibrary::manifestFolder()) {}

ControlRegistry::ControlRegistry(QString folder) : folder_(std::move(folder)) { reload(); }

ControlRegistry::~ControlRegistry() {
    // Libraries stay loaded: controls created from them may outlive the registry.
    for (auto& library : libraries_) library->setLoadHints(QLibrary::PreventUnloadHint);
}

void ControlRegistry::registerLibrary(const QString& libraryPath) {
    auto library = openLibrary(libraryPath);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    auto entry = reinterpret_cast<DllRegisterServerFn>(library->resolve("DllRegisterServer"));
    if (!entry) fail(QStringLiteral("%1 is not a control library").arg(libraryPath));
    if (entry() != ControlResult::Ok) fail(QStringLiteral("%1 could not register its classes").arg(libraryPath));
}

void ControlRegistry::unregisterLibrary(const QString& libraryPath) {
    auto library = openLibrary(libraryPath);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    auto entry = reinterpret_cast<DllUnregisterServerFn>(library->resolve("DllUnregisterServer"));
    if (!entry) fail(QStringLiteral("%1 is not a control library").arg(libraryPath));
    entry();
}

// Replaces the records but leaves libraries_ alone, so libraries already loaded are not loaded
// again.
void ControlRegistry::reload() {
    records_.clear();
    const QDir dir(folder_);
    // Sorted by file name, which settles duplicates: find returns the first match.
    for (const QString& name : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // Files over 1048576 bytes are skipped unread. Text that is not a JSON object gives an
        // empty object, which the check for required fields then drops, so one bad manifest does
        // not hide the others.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20) continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        ClassRecord r{o.value("className").toString(), o.value("classId").toString(), o.value("progId").toString(),
                      o.value("library").toString(), o.value("defaultMember").toString()};
        if (r.classId.isEmpty() || r.progId.isEmpty() || r.library.isEmpty()) continue;
        records_.append(r);
    }
}

// All ProgIDs are tried before any class identifier, both without regard to case.
std::optional<ControlRegistry::ClassRecord> ControlRegistry::find(const QString& progIdOrClassId) const {
    const QString key = progIdOrClassId.trimmed();
    for (const ClassRecord& r : records_)
        if (r.progId.compare(key, Qt::CaseInsensitive) == 0) return r;
    const QString id = normalisedClassId(key);
    for (const ClassRecord& r : records_)
        if (normalisedClassId(r.classId) == id) return r;
    return std::nullopt;
}

Control* ControlRegistry::create(const QString& progIdOrClassId, QWidget* parent) {
    const auto record = find(progIdOrClassId);
    if (!record) fail(QStringLiteral("ActiveX component can't create object: %1").arg(progIdOrClassId));
    // The lookup inserts a null entry for a new path. If loading throws, that entry stays null and
    // the next create tries again.
    std::shared_ptr<QLibrary>& library = libraries_[record->library];
    if (!library) {
        library = openLibrary(record->library);
        library->setLoadHints(QLibrary::PreventUnloadHint);
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(library->resolve("DllGetClassObject"));
    if (!getClassObject) fail(QStringLiteral("%1 is not a control library").arg(record->library));
    void* raw = nullptr;
    const QByteArray classId = record->classId.toLatin1();
    if (getClassObject(classId.constData(), &raw) != ControlResult::Ok || !raw)
        fail(QStringLiteral("ActiveX component can't create object: %1").arg(progIdOrClassId));
    // The void pointer was made from a ControlFactory pointer in getClassObject, so it must be
    // cast back to exactly that type. The factory still belongs to its library; only the control
    // is the caller's.
    Control* control = static_cast<ControlFactory*>(raw)->createInstance(parent);
    if (!control) fail(QStringLiteral("ActiveX component can't create object: %1").arg(progIdOrClassId));
    return control;
}

}  // namespace sv
