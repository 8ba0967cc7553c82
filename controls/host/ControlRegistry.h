#pragma once
// Creates controls by ProgID or class identifier from the registered control libraries.
// Registration manifests are read from ControlLibrary::manifestFolder() (or a given folder);
// a library is loaded once and stays loaded for the life of the process.

#include "controls/host/ControlFactory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QLibrary;
class QWidget;

namespace sv {

class ControlRegistry {
public:
    struct ClassRecord {
        QString className;
        QString classId;
        QString progId;
        QString library;
        QString defaultMember;
    };

    ControlRegistry();                         // the user's manifest folder
    explicit ControlRegistry(QString folder);  // another folder
    ~ControlRegistry();

    // Loads the library and calls its DllRegisterServer / DllUnregisterServer.
    // Throws sv::Error when the library cannot be loaded or refuses.
    static void registerLibrary(const QString& libraryPath);
    static void unregisterLibrary(const QString& libraryPath);

    void reload();
    QList<ClassRecord> classes() const { return records_; }
    std::optional<ClassRecord> find(const QString& progIdOrClassId) const;

    // A new control of the class, owned by parent; throws sv::Error 429 when the class is not
    // registered or its library cannot give it.
    Control* create(const QString& progIdOrClassId, QWidget* parent = nullptr);

private:
    QString folder_;
    QList<ClassRecord> records_;
    QHash<QString, std::shared_ptr<QLibrary>> libraries_;
};

}  // namespace sv
