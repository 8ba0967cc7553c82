#pragma once
// What a control library needs behind its four exported entry points: its type library
// identity, its class table, manifest writing and a count of live controls.
//
// Manifests live in <data>/Sonavelle/controls/<ProgID>.json, where <data> is the user's
// data folder (QStandardPaths::GenericDataLocation, so $XDG_DATA_HOME on Linux).

#include "controls/host/ControlFactory.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

class ControlLibrary {
public:
    struct ClassEntry {
        QString className;
        QString classId;
        QString interfaceId;
        QString eventInterfaceId;
        QString defaultMember;
        std::function<Control*(QWidget*)> create;
    };

    ControlLibrary(QString typeLibraryName, QString typeLibraryId, QString version, QList<ClassEntry> classes,
                   QJsonArray enumerations = {});
    ~ControlLibrary();

    QString progIdOf(const ClassEntry& entry) const { return typeLibraryName_ + "." + entry.className; }
    const QList<ClassEntry>& classes() const { return classes_; }

    int registerServer(const QString& libraryPath) const;
    int unregisterServer() const;
    int getClassObject(const char* classId, void** factory);
    int canUnloadNow() const { return liveControls_ == 0 ? ControlResult::Ok : ControlResult::False; }
    int liveControls() const { return liveControls_; }

    static QString manifestFolder();
    // The path of the shared object that holds the given address.
    static QString libraryPathOf(const void* address);
    QJsonObject manifest(const ClassEntry& entry, const QString& libraryPath) const;

private:
    class Factory;
    QString typeLibraryName_;
    QString typeLibraryId_;
    QString version_;
    QList<ClassEntry> classes_;
    QJsonArray enumerations_;
    std::vector<std::unique_ptr<Factory>> factories_;
    int liveControls_ = 0;
};

}  // namespace sv
