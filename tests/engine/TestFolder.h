/*
 * Each object creates its own uniquely named directory, and QTemporaryDir deletes it with its
 * contents on destruction, so paths obtained from it are useful only while the object lives. The
 * static helpers need no object and handle whole files as bytes.
 */
#pragma once
// A temporary folder for one test, under the build's test area when ctest names one.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sv::test {

class TestFolder {
public:
    TestFolder() : dir_(base() + "/engine-XXXXXX") {}
    QString path() const { return dir_.path(); }
    std::filesystem::path fs() const { return std::filesystem::path(dir_.path().toStdString()); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads like an empty one; check existence separately where
        // that matters.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Copies every file under `from` to the same place under `to`.
    static void copyTree(const QString& from, const QString& to) {
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // write creates the parent folders, but a folder without files is not copied.
            write(QDir(to).filePath(QDir(from).relativeFilePath(file)), read(file));
        }
    }

private:
    static QString base() {
        const char* tmp = std::getenv("SV_TEST_TMP");
        const QString root = tmp && *tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
        // QTemporaryDir does not create missing parents, so the root must exist before dir_ is
        // built.
        QDir().mkpath(root);
        return root;
    }
    QTemporaryDir dir_;
};

}  // namespace sv::test
