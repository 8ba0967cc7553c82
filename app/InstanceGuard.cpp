/*
 * Wraps a QLockFile whose path is fixed at construction; acquire() tries it without waiting and,
 * once it has succeeded, just answers true again.
 */
#include "app/InstanceGuard.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace sv {

InstanceGuard::InstanceGuard(const QString& lockPath) : path_(lockPath) {}

QString InstanceGuard::defaultLockPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QStringLiteral("/Sonavelle.lock");
    // The user ID keeps users who share the temporary folder from blocking one another.
    return QDir::tempPath() + QStringLiteral("/Sonavelle-%1.lock").arg(::getuid());
}

bool InstanceGuard::acquire() {
    if (held_) return true;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // only a dead owner makes the lock stale, never its age
    held_ = lock_->tryLock(0);
    return held_;
}

}  // namespace sv
