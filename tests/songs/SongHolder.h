#pragma once
// Another process that holds a song's write lock (see LockHolder), for tests that name songs
// as the windows do.

#include "tests/ChildProcess.h"

#include <QByteArray>
#include <QString>

namespace sv::test {

class SongHolder : public LockHolder {
public:
    explicit SongHolder(const QString& path) : LockHolder(path.toLocal8Bit().toStdString()) {}
};

}  // namespace sv::test
