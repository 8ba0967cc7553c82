#pragma once
// Shared helpers of the core tests: a temporary folder per test (under SV_TEST_TMP when set)
// and copies of the generated libraries, so no test writes into the program folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace svtest {

inline std::unique_ptr<QTemporaryDir> makeTempDir() {
    QString base = qEnvironmentVariable("SV_TEST_TMP");
    if (base.isEmpty()) base = QDir::tempPath();
    QDir().mkpath(base);
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/core-XXXXXX"));
    EXPECT_TRUE(dir->isValid());
    return dir;
}

// The generated library file relative to the program folder ("database/example.mdb").
inline QString generated(const QString& relative) { return QStringLiteral(SV_APP_DIR) + '/' + relative; }

// Copies a generated library into folder under the given name and returns its path.
inline QString copyLibrary(const QString& relative, const QString& folder, const QString& name = {}) {
    const QString target = folder + '/' + (name.isEmpty() ? QFileInfo(relative).fileName() : name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(generated(relative), target)) << relative.toStdString();
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace svtest
