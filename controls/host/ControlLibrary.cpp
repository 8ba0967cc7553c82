/*
 * Puts the classes of one control library within reach of hosts, first as manifests on disk and
 * then as factories handed out by class identifier. Registering writes a JSON manifest per class,
 * naming the shared object that holds it, and a host later passes the class id from such a
 * manifest to getClassObject. The factory found there makes controls and keeps liveControls_, the
 * count behind canUnloadNow. Factories and controls refer back to the library object, so it must
 * outlive both.
 */
#include "controls/host/ControlLibrary.h"

#include "controls/host/Control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <dlfcn.h>

namespace sv {

// Made once per class by the constructor and owned by factories_; a host gets a bare pointer to it
// and must not delete it.
class ControlLibrary::Factory : public ControlFactory {
public:
    Factory(ControlLibrary& library, const ClassEntry& entry) : library_(library), entry_(entry) {}
    QString classId() const override { return entry_.classId; }
    QString progId() const override { return library_.progIdOf(entry_); }
    Control* createInstance(QWidget* parent) override {
        Control* control = entry_.create(parent);
        if (!control) return nullptr;
        // Counted only once the control exists, so a failed create leaves the count unchanged. The
        // destroyed signal takes the one off again, whoever deletes the control.
        ++library_.liveControls_;
        QObject::connect(control, &QObject::destroyed, [lib = &library_] { --lib->liveControls_; });
        return control;
    }

private:
    ControlLibrary& library_;
    ClassEntry entry_;
};

ControlLibrary::ControlLibrary(QString typeLibraryName, QString typeLibraryId, QString version,
                               QList<ClassEntry> classes, QJsonArray enumerations)
    : typeLibraryName_(std::move(typeLibraryName)),
      typeLibraryId_(std::move(typeLibraryId)),
      version_(std::move(version)),
      classes_(std::move(classes)),
      enumerations_(std::move(enumerations)) {
    // Each factory keeps a reference to this object, and classes_ is already filled because
    // members are initialised before the body runs.
    for (const ClassEntry& entry : classes_) factories_.push_back(std::make_unique<Factory>(*this, entry));
}

// Defined here, where Factory is a complete type, because the unique_ptr elements of factories_
// must be able to delete it.
ControlLibrary::~ControlLibrary() = default;

QString ControlLibrary::manifestFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Sonavelle/controls";
}

QString ControlLibrary::libraryPathOf(const void* address) {
    Dl_info info{};
    // An empty result makes registerServer answer CannotRegister, so no manifest is written
    // without a library path.
    if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QJsonObject ControlLibrary::manifest(const ClassEntry& entry, const QString& libraryPath) const {
    QJsonObject o;
    o.insert("className", entry.className);
    o.insert("classId", entry.classId);
    o.insert("progId", progIdOf(entry));
    o.insert("interfaceId", entry.interfaceId);
    o.insert("eventInterfaceId", entry.eventInterfaceId);
    o.insert("defaultMember", entry.defaultMember);
    o.insert("library", libraryPath);
    o.insert("typeLibrary", QJsonObject{{"name", typeLibraryName_}, {"id", typeLibraryId_}, {"version", version_},
                                        {"enumerations", enumerations_}});
    return o;
}

int ControlLibrary::registerServer(const QString& libraryPath) const {
    if (libraryPath.isEmpty()) return ControlResult::CannotRegister;
    const QString folder = manifestFolder();
    if (!QDir().mkpath(folder)) return ControlResult::CannotRegister;
    for (const ClassEntry& entry : classes_) {
        const QString path = folder + "/" + progIdOf(entry) + ".json";
        const QByteArray bytes = QJsonDocument(manifest(entry, libraryPath)).toJson();
        // The program registers its controls at every start: a manifest that already says
        // the same is left alone, so a start that changes nothing writes nothing.
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes)
            continue;
        current.close();
        // QSaveFile replaces the old manifest only at commit, so a failed write leaves the old one
        // whole. Manifests of classes earlier in the loop stay written when a later one fails.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return ControlResult::CannotRegister;
        file.write(bytes);
        if (!file.commit()) return ControlResult::CannotRegister;
    }
    return ControlResult::Ok;
}

int ControlLibrary::unregisterServer() const {
    const QString folder = manifestFolder();
    // The result of remove is ignored, so unregistering a library that has no manifests still
    // gives Ok.
    for (const ClassEntry& entry : classes_) QFile::remove(folder + "/" + progIdOf(entry) + ".json");
    return ControlResult::Ok;
}

int ControlLibrary::getClassObject(const char* classId, void** factory) {
    // The out pointer is checked first and then cleared, so a caller that passed one reads null
    // after any failure.
    if (!factory) return ControlResult::InvalidArgument;
    *factory = nullptr;
    if (!classId) return ControlResult::InvalidArgument;
    QString wanted = QString::fromLatin1(classId).trimmed();
    // Braces are optional for the caller: ABC becomes {ABC} before it is compared, without regard
    // to case.
    if (!wanted.startsWith('{')) wanted = "{" + wanted + "}";
    for (const auto& f : factories_) {
        if (f->classId().compare(wanted, Qt::CaseInsensitive) == 0) {
            *factory = static_cast<ControlFactory*>(f.get());
            return ControlResult::Ok;
        }
    }
    return ControlResult::ClassNotAvailable;
}

}  // namespace sv
