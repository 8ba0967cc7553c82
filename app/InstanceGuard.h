#pragma once
// InstanceGuard: tells whether another Sonavelle of the same user is running. The first
// instance holds a lock file ($XDG_RUNTIME_DIR/Sonavelle.lock, or Sonavelle-<uid>.lock in the
// temporary folder) for as long as it lives; a lock left by a process that died is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

namespace sv {

class InstanceGuard {
public:
    explicit InstanceGuard(const QString& lockPath = defaultLockPath());
    // True when this process now holds the lock (no other instance runs).
    bool acquire();
    bool held() const { return held_; }
    const QString& lockPath() const { return path_; }

    static QString defaultLockPath();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

}  // namespace sv
